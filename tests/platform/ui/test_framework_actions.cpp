// Actions linked to controls, and image lists.
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(Action, LinkingCopiesCaptionAndEnabledAndFollowsLaterChanges)
{
    TForm form(nullptr);
    // Owned by the form and freed with it.
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetCaption(QStringLiteral("old"));
    TAction action(nullptr);
    action.SetCaption(QStringLiteral("Играть"));
    action.SetEnabled(false);

    // Linking copies the action's caption and enabled state over the button's own values and
    // registers the button as the action's one client.
    button->SetAction(&action);
    EXPECT_EQ(button->Caption(), QStringLiteral("Играть"));
    EXPECT_FALSE(button->Enabled());
    EXPECT_EQ(action.Clients().size(), 1u);

    action.SetCaption(QStringLiteral("Стоп"));
    // Later changes to the action reach each linked control at once.
    action.SetEnabled(true);
    EXPECT_EQ(button->Caption(), QStringLiteral("Стоп"));
    EXPECT_TRUE(button->Enabled());

    // Unlinked, the control keeps what it has and hears nothing more.
    button->SetAction(nullptr);
    action.SetCaption(QStringLiteral("again"));
    EXPECT_EQ(button->Caption(), QStringLiteral("Стоп"));
    EXPECT_TRUE(action.Clients().empty());
}

TEST(Action, ClickExecutesTheActionOnlyWhenItHasAHandler)
{
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    int clicks = 0, executions = 0;
    TComponent* sender = nullptr;
    button->OnClick = [&clicks](TComponent*) { ++clicks; };
    TAction action(nullptr);
    button->SetAction(&action);

    // The action has no OnExecute, so Click runs the button's own OnClick.
    button->Click();  // no OnExecute: the control's own click
    EXPECT_EQ(clicks, 1);
    action.OnExecute = [&](TComponent* s) {
        ++executions;
        sender = s;
    };
    // Once OnExecute is set, Click runs it instead of OnClick, with the action itself as the
    // sender.
    button->Click();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(executions, 1);
    EXPECT_EQ(sender, &action);
}

TEST(Action, EitherSideMayGoFirst)
{
    TForm form(nullptr);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    {
        // This action is destroyed while it is still linked. The button must then see no action,
        // and clicking it does nothing.
        TAction action(nullptr);
        button->SetAction(&action);
    }
    EXPECT_EQ(button->Action(), nullptr);
    button->Click();  // nothing left to execute, no fault

    TAction action(nullptr);
    auto* other = new TButton(&form);
    other->SetParent(&form);
    other->SetAction(&action);
    button->SetAction(&action);
    // Deleting a linked control removes it from the action's clients, so only the button is left.
    delete other;
    ASSERT_EQ(action.Clients().size(), 1u);
    EXPECT_EQ(action.Clients()[0], button);
    action.SetCaption(QStringLiteral("x"));  // reaches only the living client
    EXPECT_EQ(button->Caption(), QStringLiteral("x"));

    auto images = std::make_unique<TImageList>(nullptr, 8, 8);
    action.SetImages(images.get());
    // Destroying the image list clears the action's reference to it.
    images.reset();
    EXPECT_EQ(action.Images(), nullptr);
}

TEST(ImageList, ImagesAreCutToTheListSizeAndMaskedOnDraw)
{
    // The list holds 4 x 3 images. The 6 x 2 bitmap is red, with one lime pixel at (1, 0).
    TImageList list(nullptr, 4, 3);
    TBitmap wide(6, 2);
    wide.Canvas().Brush().Color = clRed;
    wide.Canvas().FillRect({0, 0, 6, 2});
    wide.SetPixel(1, 0, clLime);
    // Add and AddMasked return the new entry's index. Entry 1 treats lime as transparent.
    EXPECT_EQ(list.Add(wide), 0);
    EXPECT_EQ(list.AddMasked(wide, clLime), 1);
    EXPECT_EQ(list.Count(), 2);

    TBitmap target(6, 4);
    target.Canvas().Brush().Color = clBlue;
    target.Canvas().FillRect({0, 0, 6, 4});
    // Draw entry 1 at (1, 1): source (1, 0) is the masked lime and lands at (2, 1). Source x 3
    // lands at 4 and is the last column kept. Source row 2 is below the 2-row bitmap, so it comes
    // out black at y 3.
    list.Draw(target.Canvas(), 1, 1, 1);
    EXPECT_EQ(target.Pixel(1, 1), clRed);
    EXPECT_EQ(target.Pixel(2, 1), clBlue);  // the mask colour is left out
    EXPECT_EQ(target.Pixel(4, 1), clRed);   // cut at the list's width
    EXPECT_EQ(target.Pixel(5, 1), clBlue);
    EXPECT_EQ(target.Pixel(1, 3), clBlack);  // below the source: black
    list.Draw(target.Canvas(), 0, 0, 0);
    EXPECT_EQ(target.Pixel(1, 0), clLime);  // unmasked entry: drawn as it is

    // An index before 0, one past the end, or far past it draws nothing.
    for (const int bad : {-1, 2, 1000}) {
        TBitmap untouched(2, 2);
        untouched.Canvas().Brush().Color = clBlue;
        untouched.Canvas().FillRect({0, 0, 2, 2});
        list.Draw(untouched.Canvas(), 0, 0, bad);
        EXPECT_EQ(untouched.Pixel(0, 0), clBlue) << bad;
    }
    // A zero width and a negative height still let Add succeed; the height reads back as 0.
    TImageList empty(nullptr, 0, -5);
    EXPECT_EQ(empty.Add(wide), 0);
    EXPECT_EQ(empty.Height(), 0);
}

}  // namespace
