/*
 * Hands the MIDI output failure handler a fixed, translated warning for this status line, held
 * through a QPointer so that a label already destroyed is skipped.
 */
#include "app/MidiFailureNotice.h"

#include "midiport/MidiOut.h"
#include "platform/ui/StdCtrls.h"

#include <QCoreApplication>
#include <QPointer>

void ShowMidiOutFailuresIn(TLabel& statusLine)
{
    SetMidiOutFailureHandler([line = QPointer<TLabel>(&statusLine)] {
        if (line)
            line->SetCaption(QCoreApplication::translate(
                "MidiFailureNotice", "Не удается записать файл MIDI: следующие ноты не записываются."));
    });
}
