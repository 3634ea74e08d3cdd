#pragma once

// Drives a widget's context menu as the user would: the menu comes up from a
// right click's menu event and runs its own modal loop, so what the user does
// in it is queued to run inside that loop.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <functional>
#include <memory>

// The action of an open menu with this text, or nullptr.
inline QAction* MenuAction(QMenu& menu, const QString& text)
{
    for (QAction* a : menu.actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Clicks an action of an open menu (which closes it, then runs the action).
inline void ClickMenuAction(QMenu& menu, QAction* action)
{
    QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.actionGeometry(action).center());
}

// Opens target's context menu at pos and hands the open menu to use; a menu
// that use leaves open is closed. Returns whether a menu came up.
inline bool UseContextMenu(QWidget* target, QPoint pos, const std::function<void(QMenu&)>& use)
{
    auto shown = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(
        qApp,
        [shown, use] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            *shown = true;
            // What the window system says about the menu coming up arrives
            // while it is up, as it would before a user's hand gets there.
            QCoreApplication::processEvents();
            use(*menu);
            if (menu->isVisible())
                menu->close();
        },
        Qt::QueuedConnection);
    QContextMenuEvent e(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
    QApplication::sendEvent(target, &e);
    // Without a menu the queued call is still waiting: let it find none.
    QCoreApplication::sendPostedEvents(qApp, QEvent::MetaCall);
    return *shown;
}
