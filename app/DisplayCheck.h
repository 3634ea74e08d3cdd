#pragma once

// Opening the display. Qt ends a program whose display it cannot open with
// an abort (a core file) after lines of its own that do not say what to do;
// the trainer says it in one line of its own and ends with exit code 1.

#include <string>

// From construction until Opened (or destruction), a failure of Qt to
// open any display ends the program: one line, exit code 1. What Qt says
// meanwhile is held: it is shown once the display is open, or before the
// line when the user chose the platform (QT_QPA_PLATFORM; then Qt's reason
// is the one that counts), and dropped otherwise. Create it before the
// platform is chosen for the user; one exists at a time.
class TDisplayCheck {
public:
    TDisplayCheck();
    ~TDisplayCheck();
    TDisplayCheck(const TDisplayCheck&) = delete;
    TDisplayCheck& operator=(const TDisplayCheck&) = delete;

    // The display is open: Qt's messages go their usual way again.
    void Opened();
};

// The line said when no display opens; a variable that is not set (or is
// empty) shows as "unset".
std::string NoDisplayLine(const char* display, const char* waylandDisplay);
