// The flat memo (the main window's instructions box) idle and hot, and the
// pause field idle, hot and with each arrow pressed, each on a button-face
// background with a 10-pixel margin.

#include "tools/gallery/Gallery.h"

#include "controls/flat/FlatMemo.h"
#include "controls/flat/FlatSpinEdit.h"

#include "platform/ui/Forms.h"

#include <QApplication>
#include <QMouseEvent>

#include <memory>

namespace {

TFont TimesFont(int height)
{
    TFont f;
    f.SetName(QStringLiteral("Times New Roman"));
    f.SetHeight(-height);
    f.SetCharset(RUSSIAN_CHARSET);
    return f;
}

const char* const kInstructions =
    "Упражнение \"ноты\".\r\n"
    "Программа играет последовательность из нескольких нот текущей октавы.\r\n"
    "Число нот задаётся полем \"Количество нот\", пауза между нотами - полем \"Пауза\".\r\n"
    "Нажмите кнопку \"ЗАПУСТИТЬ\" и внимательно слушайте.\r\n"
    "Затем повторите услышанные ноты на клавишах в том же порядке.\r\n"
    "Играть можно мышью или с клавиатуры компьютера:\r\n"
    "нижний ряд букв - белые клавиши, ряд над ним - чёрные.\r\n"
    "Каждый ответ отмечается кружком: зелёным - верно, красным - ошибка.\r\n"
    "После последнего ответа программа покажет результат.\r\n"
    "Октаву можно сменить кнопками \"ОКТАВА ВНИЗ\" и \"ОКТАВА ВВЕРХ\".";

// A shown window in the button face holding the control at (10, 10), with a
// focusable companion outside the picture to take the focus when idle.
struct Scene {
    // The form owns every control added to it and is freed with the Scene.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TWinControl* elsewhere = nullptr;

    Scene(int w, int h)
    {
        // The client area is the control's size plus a 10-pixel margin on each side. For the memo
        // that is 661x125.
        form->SetClientSize(w + 20, h + 20);
        form->SetColor(clBtnFace);
        form->AfterConstruction();
    }
    template <class T>
    T* Add(int w, int h)
    {
        auto* c = new T(form.get());  // owned by the form
        c->SetParent(form.get());
        c->SetBounds(10, 10, w, h);
        return c;
    }
    // Shows and activates the form, then focuses the given control. With no control, the form
    // itself takes focus, which is the idle look. Pending events are processed so focus changes
    // are painted before the whole form is grabbed and hidden again.
    QImage Render(TWinControl* focus)
    {
        form->Show();
        QApplication::setActiveWindow(form.get());
        if (focus)
            focus->SetFocus();
        else
            form->setFocus();
        QCoreApplication::processEvents();
        QImage img = form->grab().toImage();
        form->Hide();
        return img;
    }
};

TFlatMemo* InstructionsMemo(Scene& s)
{
    // The memo is placed at (10,10) with the same 641x105 size the Scene was built for.
    auto* memo = s.Add<TFlatMemo>(641, 105);
    memo->SetColorFlat(clBtnFace);
    memo->SetFont(TimesFont(12));
    memo->SetReadOnly(true);
    memo->SetScrollBars(ssVertical);
    memo->Lines().SetText(QString::fromUtf8(kInstructions));
    return memo;
}

QImage MemoIdle()
{
    Scene s(641, 105);
    InstructionsMemo(s);
    return s.Render(nullptr);
}

QImage MemoHot()
{
    Scene s(641, 105);
    TFlatMemo* memo = InstructionsMemo(s);
    return s.Render(memo);
}

enum class Arrow : std::uint8_t { None, Up, Down };

QImage PauseField(bool hot, Arrow pressed)
{
    Scene s(56, 20);
    auto* spin = s.Add<TFlatSpinEditInteger>(56, 20);
    TFont font;
    font.SetName(QStringLiteral("MS Sans Serif"));
    font.SetHeight(-11);
    // The font goes on the form rather than the field, set to MS Sans Serif, 11 pixels.
    s.form->SetFont(font);
    // AutoSize is switched off and the bounds are set again after the font change, so the field
    // stays exactly 56x20.
    spin->SetAutoSize(false);
    spin->SetMinValue(10);
    spin->SetMaxValue(500);
    spin->SetValue(100);
    spin->SetColorFlat(clBtnFace);
    spin->SetBounds(10, 10, 56, 20);
    // Without a pressed arrow, "hot" simply means the field has the focus.
    if (pressed == Arrow::None)
        return s.Render(hot ? spin : nullptr);
    // The casts give both branches of the conditional one common type.
    QWidget* arrow = pressed == Arrow::Up ? static_cast<QWidget*>(spin->SpinButton()->UpButton())
                                          : static_cast<QWidget*>(spin->SpinButton()->DownButton());
    s.form->Show();
    QApplication::setActiveWindow(s.form.get());
    // The press goes straight to the arrow widget at (5,5) in its own coordinates. The form is
    // grabbed while the button is still held, so the picture shows it pressed.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), arrow->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(arrow, &press);
    QCoreApplication::processEvents();
    QImage img = s.form->grab().toImage();
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), arrow->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // The release comes after the grab, so the press is ended before the form is hidden and
    // destroyed.
    QApplication::sendEvent(arrow, &release);
    s.form->Hide();
    return img;
}

const GalleryRegistrar kSpinIdle("flat-spin-idle", [] { return PauseField(false, Arrow::None); });
const GalleryRegistrar kSpinHot("flat-spin-hot", [] { return PauseField(true, Arrow::None); });
const GalleryRegistrar kSpinUp("flat-spin-up-pressed", [] { return PauseField(true, Arrow::Up); });
const GalleryRegistrar kSpinDown("flat-spin-down-pressed", [] { return PauseField(true, Arrow::Down); });
const GalleryRegistrar kMemoIdle("flat-memo-idle", MemoIdle);
const GalleryRegistrar kMemoHot("flat-memo-hot", MemoHot);

}  // namespace
