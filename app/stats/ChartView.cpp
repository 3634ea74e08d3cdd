/*
 * Paints a chart by running the stored draw function on a fresh bitmap of the widget's size at
 * each paint and copying it to the screen in one drawImage.
 */
#include "app/stats/ChartView.h"

#include "platform/graphics/Bitmap.h"

#include <QPainter>

TChartView::TChartView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMinimumSize(160, 120);
}

void TChartView::SetChart(TDraw draw, const QString& summary)
{
    draw_ = std::move(draw);
    if (summary_ != summary) {
        summary_ = summary;
        setAccessibleName(summary);
    }
    update();
}

QImage TChartView::Render() const
{
    TBitmap bmp(width(), height());
    if (draw_)
        draw_(bmp.Canvas(), {0, 0, width(), height()});
    return bmp.Image();
}

void TChartView::paintEvent(QPaintEvent*) { QPainter(this).drawImage(0, 0, Render()); }
