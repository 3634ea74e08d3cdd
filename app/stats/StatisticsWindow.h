#pragma once

// The "Статистика" window: for a chosen exercise and period, accuracy per
// day, accuracy per item, the intervals' confusion matrix, the count of
// answers and the median response time, read from the history file; and the
// CSV export. A normal, resizable, non-modal window with the desktop's title
// bar. Piano letters typed here go to OnNoteKey, so an exercise can go on.

#include "app/history/HistoryStatistics.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class TChartView;

class TStatisticsWindow : public QWidget {
public:
    // dbPath: the history file (read only; a missing file is an empty history).
    explicit TStatisticsWindow(const QString& dbPath, QWidget* parent = nullptr);
    ~TStatisticsWindow() override;

    // Reads the figures again.
    void Refresh();
    // New answers were recorded: read again a moment later, once for a
    // burst of them (THistory::OnRecorded comes here while the window lives).
    void FollowNewAnswers();

    QString Exercise() const;
    void SetExercise(const QString& name);
    TStatsPeriod Period() const;
    void SetPeriod(TStatsPeriod period);
    const THistoryStatistics& Statistics() const { return stats_; }
    // The texts a screen reader reads, one line per figure.
    QStringList SummaryLines() const;
    // The line under the charts (the export's outcome).
    QString Message() const;

    // A typed character the main window would take as a note; returns
    // whether it was one.
    std::function<bool(QChar)> OnNoteKey;
    // The clock "the last 7 days" counts from.
    std::function<QDateTime()> Now;
    // Asks for the CSV file to write; empty for none. A save dialog unless
    // replaced.
    std::function<QString(QWidget*)> ChooseExportFile;

    void ExportCsv();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void BuildControls();
    void Show(const THistoryStatistics& stats);

    QString dbPath_;
    THistoryStatistics stats_;
    QComboBox* exercise_ = nullptr;
    QComboBox* period_ = nullptr;
    QPushButton* export_ = nullptr;
    QLabel* totals_ = nullptr;
    QLabel* empty_ = nullptr;
    QLabel* message_ = nullptr;
    QTimer* followTimer_ = nullptr;
    QWidget* chartsPane_ = nullptr;
    TChartView* days_ = nullptr;
    TChartView* items_ = nullptr;
    TChartView* confusion_ = nullptr;
};
