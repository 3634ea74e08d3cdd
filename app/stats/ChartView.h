#pragma once

// A chart on the window: drawn on our canvas at the widget's size and handed
// to the screen in one copy; its summary line is what a screen reader reads.

#include "platform/graphics/Canvas.h"

#include <QWidget>

#include <functional>

class TChartView : public QWidget {
public:
    explicit TChartView(QWidget* parent = nullptr);

    using TDraw = std::function<void(TCanvas&, const TRect&)>;
    void SetChart(TDraw draw, const QString& summary);
    QString Summary() const { return summary_; }
    // The chart as drawn at the widget's size.
    QImage Render() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    TDraw draw_;
    QString summary_;
};
