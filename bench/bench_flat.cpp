// What the flat drawing helpers cost per paint: the main window repaints two
// flat panels, and every flat button lays out and frames itself on each paint.
#include "bench/BenchUtil.h"

#include "controls/flat/FlatPanel.h"
#include "controls/flat/FlatUtilities.h"

#include "platform/ui/Forms.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);

    // This one 185 x 41 bitmap is the target for every measurement below; the layout call uses
    // only an 89 x 25 area of it.
    TBitmap bmp(185, 41);
    Report("DrawFlatFrame, one ring on 185 x 41", MedianMicros([&] {
               DrawFlatFrame(bmp.Canvas(), {0, 0, 185, 41}, clBtnHighlight, clBtnShadow, 1);
           }),
           20);

    // Nothing is ever drawn on this glyph, so the emboss and layout timings run on a blank 32 x 16
    // image.
    TBitmap glyph(32, 16);
    Report("MakeEmbossedGlyph 32 x 16", MedianMicros([&] {
               // The result is kept in a local that is destroyed at the end of each pass, so the
               // timing includes releasing it.
               auto g =
                   MakeEmbossedGlyph(glyph, clBlack, clBtnFace, clBtnHighlight, clBtnShadow, TEmbossHighlight::Draw);
           }),
           50);

    Report("LayoutGlyphAndCaption with glyph and caption", MedianMicros([&] {
               LayoutGlyphAndCaption(bmp.Canvas(), {0, 0, 89, 25}, {0, 0}, blGlyphLeft, 4, -1, &glyph, 2,
                                     QStringLiteral("ЗАПУСТИТЬ"));
           }),
           100);

    Report("DeriveShade", MedianMicros([&] { DeriveShade(clBtnFace, clWhite, 50, TShadeDirection::Darken); }), 5);

    // The 400 x 300 parent gives the transparent paint below a background to take from; it lives
    // on the stack until main returns.
    TPanel parent(nullptr);
    parent.SetBounds(0, 0, 400, 300);
    auto* panel = new TFlatPanel(&parent);  // owned by the parent
    panel->SetParent(&parent);
    panel->SetCaption(QStringLiteral("Количество нот"));
    Report("TFlatPanel paint 185 x 41 with caption", MedianMicros([&] { panel->PaintTo(bmp.Canvas(), {0, 0}); }), 500);
    // Transparent mode is timed on its own because the panel then paints over the area of its
    // parent behind it.
    panel->SetTransparent(true);
    Report("Transparent TFlatPanel paint over a 400 x 300 parent", MedianMicros([&] {
               panel->PaintTo(bmp.Canvas(), {0, 0});
           }),
           1000);
    return 0;
}
