#pragma once

// The trainer as a screen reader reads it: one accessibility factory for
// every control we paint, installed once by the program, and the names and
// descriptions the windows give their controls.

#include "app/Answer.h"

class TAboutWindow;
class TIntervalDialog;
class TMainWindow;
class TShape;

// Installs the factory (once; later calls do nothing). Until assistive
// technology asks, nothing is created.
void InstallAccessibility();

// What an answer lamp says of its colour.
TAnswerState AnswerStateOf(TShape& lamp);
// "верно", "неверно", "нет ответа".
const char* AnswerStateText(TAnswerState s);

// Names and descriptions of each window's controls; each window calls its
// own once its controls exist.
void DescribeMainWindow(TMainWindow& window);
void DescribeIntervalDialog(TIntervalDialog& dialog);
void DescribeAboutWindow(TAboutWindow& about);
