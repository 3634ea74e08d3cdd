#pragma once

// The status line tells when device 0 can no longer write what it plays
// (a wav: or log: file on a full disk, a reader gone).

class TLabel;

// From now on each first failure of an open device sets the status line to
// "Не удается записать файл MIDI: следующие ноты не записываются." (the
// reason is on standard error). The label may go before the device fails.
void ShowMidiOutFailuresIn(TLabel& statusLine);
