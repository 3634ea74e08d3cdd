/*
 * Gives the memo the flat skin, with a pointer rule that depends on focus.
 */
#include "controls/flat/FlatMemo.h"

#include <QApplication>

TFlatMemo::TFlatMemo(TComponent* owner) : TFlatEditSkin<TCustomMemo>(owner) { SetBounds(Left(), Top(), 185, 89); }

bool TFlatMemo::PointerMakesHot() const
{
    // This is true only when no TFlatMemo holds the focus.
    return dynamic_cast<TFlatMemo*>(ControlOfWidget(QApplication::focusWidget())) == nullptr;
}
