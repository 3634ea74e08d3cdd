/*
 * Gives each input kind the lowercase name the answer history records for it.
 */
#include "app/Answer.h"

QString InputName(TInput input)
{
    switch (input) {
    case TInput::Keyboard: return QStringLiteral("keyboard");
    case TInput::Midi: return QStringLiteral("midi");
    case TInput::Voice: return QStringLiteral("voice");
    case TInput::Mouse: break;
    }
    return QStringLiteral("mouse");
}
