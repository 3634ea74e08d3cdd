/*
 * Builds and runs the statistics window: two selectors pick an exercise and a period, and each
 * change, each showing and each burst of new answers leads to Refresh, which opens the history
 * read-only, loads the figures and hands them to Show. Show stores them, chooses between the empty
 * sentence and the charts, and gives each chart view a draw function holding its own copy of the
 * data. Typed piano letters are offered to OnNoteKey before the selectors or the window use them.
 */
#include "app/stats/StatisticsWindow.h"

#include "app/history/HistoryExport.h"
#include "app/stats/ChartView.h"
#include "app/stats/StatsCharts.h"

#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The period travels as each item's data and is read back by Period(), so this order only sets
// what the list shows.
const std::pair<TStatsPeriod, const char*> kPeriods[] = {
    {TStatsPeriod::Week, "7 дней"},
    {TStatsPeriod::Month, "30 дней"},
    {TStatsPeriod::All, "Всё время"},
};

QString DefaultExportFile(QWidget* parent)
{
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить историю"), QStringLiteral("history.csv"),
                                        QStringLiteral("CSV (*.csv)"));
}

}  // namespace

TStatisticsWindow::TStatisticsWindow(const QString& dbPath, QWidget* parent)
    : QWidget(parent, Qt::Window), ChooseExportFile(DefaultExportFile), dbPath_(dbPath)
{
    setWindowTitle(QStringLiteral("Статистика"));
    // Without delete-on-close, closing only hides the window, so it and its selections survive to
    // be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(720, 520);
    BuildControls();
    followTimer_ = new QTimer(this);
    followTimer_->setSingleShot(true);
    followTimer_->setInterval(250);
    connect(followTimer_, &QTimer::timeout, this, [this] { Refresh(); });
}

void TStatisticsWindow::FollowNewAnswers()
{
    // Not restarted while running: the first answer of a burst starts the timer and every answer
    // in the next 250 ms shares its single Refresh.
    if (isVisible() && !followTimer_->isActive())
        followTimer_->start();
}

TStatisticsWindow::~TStatisticsWindow() = default;

void TStatisticsWindow::BuildControls()
{
    exercise_ = new QComboBox(this);
    for (const TStatsExercise& e : StatsExercises())
        exercise_->addItem(e.caption, e.name);
    exercise_->setAccessibleName(QStringLiteral("Упражнение"));
    period_ = new QComboBox(this);
    for (const auto& [period, caption] : kPeriods)
        period_->addItem(QString::fromUtf8(caption), int(period));
    period_->setAccessibleName(QStringLiteral("Период"));
    export_ = new QPushButton(QStringLiteral("Сохранить в CSV…"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(exercise_);
    top->addWidget(period_);
    top->addStretch(1);
    top->addWidget(export_);

    totals_ = new QLabel(this);
    empty_ = new QLabel(this);
    empty_->setAlignment(Qt::AlignCenter);
    empty_->setWordWrap(true);
    message_ = new QLabel(this);
    chartsPane_ = new QWidget(this);
    days_ = new TChartView(chartsPane_);
    items_ = new TChartView(chartsPane_);
    confusion_ = new TChartView(chartsPane_);
    auto* charts = new QGridLayout(chartsPane_);
    charts->setContentsMargins(0, 0, 0, 0);
    charts->addWidget(days_, 0, 0, 1, 2);
    charts->addWidget(items_, 1, 0);
    charts->addWidget(confusion_, 1, 1);
    charts->setColumnStretch(0, 3);
    charts->setColumnStretch(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(totals_);
    layout->addWidget(empty_, 1);
    layout->addWidget(chartsPane_, 1);
    layout->addWidget(message_);

    for (QWidget* w : std::initializer_list<QWidget*>{exercise_, period_, export_})
        w->installEventFilter(this);
    // Connected after the lists are filled, so filling them starts no Refresh.
    connect(exercise_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    connect(period_, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    connect(export_, &QPushButton::clicked, this, [this] { ExportCsv(); });
}

QString TStatisticsWindow::Exercise() const { return exercise_->currentData().toString(); }

void TStatisticsWindow::SetExercise(const QString& name)
{
    const int i = exercise_->findData(name);
    if (i >= 0)
        exercise_->setCurrentIndex(i);
}

TStatsPeriod TStatisticsWindow::Period() const { return TStatsPeriod(period_->currentData().toInt()); }

void TStatisticsWindow::SetPeriod(TStatsPeriod period) { period_->setCurrentIndex(period_->findData(int(period))); }

void TStatisticsWindow::Refresh()
{
    // A hidden window reads when it is shown again.
    if (!isVisible())
        return;
    // A new read-only opening per Refresh picks up answers written since the last one.
    THistoryDatabase db;
    const THistoryOpening opening = db.Open(dbPath_, THistoryAccess::ReadOnly);
    const QDateTime now = Now ? Now() : QDateTime::currentDateTime();
    THistoryStatistics stats;
    // Any other outcome leaves default statistics, whose historyEmpty is true, so a missing or
    // unreadable file shows as an empty history.
    if (opening.outcome == THistoryOpening::Opened)
        stats = LoadStatistics(db, Exercise(), Period(), now);
    Show(stats);
}

void TStatisticsWindow::Show(const THistoryStatistics& stats)
{
    stats_ = stats;
    const QString exercise = Exercise();
    const QString empty = EmptySentence(stats);
    empty_->setText(empty);
    empty_->setVisible(!empty.isEmpty());
    totals_->setText(empty.isEmpty() ? TotalsSummary(stats) : QString());
    const bool intervals = exercise == QLatin1String("intervals");
    // The empty sentence doubles as the switch: with it the charts are hidden; the confusion chart
    // appears only for intervals.
    chartsPane_->setVisible(empty.isEmpty());
    confusion_->setVisible(intervals);
    // Each lambda captures its data by value, so a later repaint at a new size needs nothing from
    // stats_.
    days_->SetChart([days = stats.days](TCanvas& c, const TRect& r) { DrawDayChart(c, r, days); },
                    DaySummary(stats.days));
    items_->SetChart(
        [exercise, items = stats.items](TCanvas& c, const TRect& r) { DrawItemChart(c, r, exercise, items); },
        ItemSummary(exercise, stats.items));
    confusion_->SetChart([m = stats.confusion](TCanvas& c, const TRect& r) { DrawConfusionChart(c, r, m); },
                         ConfusionSummary(stats.confusion));
    // Settled now, not at the next turn of the event loop: a picture taken
    // right away shows the new arrangement.
    layout()->activate();
}

QStringList TStatisticsWindow::SummaryLines() const
{
    QStringList lines;
    // isVisibleTo(this) judges by the window's own settings, so the lines come out right even
    // while the window is hidden.
    for (const QLabel* l : {totals_, empty_})
        if (l->isVisibleTo(this) && !l->text().isEmpty())
            lines << l->text();
    for (const TChartView* v : {days_, items_, confusion_})
        if (v->isVisibleTo(this))
            lines << v->Summary();
    return lines;
}

QString TStatisticsWindow::Message() const { return message_->text(); }

void TStatisticsWindow::ExportCsv()
{
    const QString file = ChooseExportFile ? ChooseExportFile(this) : QString();
    if (file.isEmpty())
        return;
    QString error;
    // The export takes the whole history file, not the exercise and period on screen; the outcome
    // is left in the message line.
    if (ExportHistoryCsv(dbPath_, file, &error))
        message_->setText(QStringLiteral("История сохранена в файл %1.").arg(file));
    else
        message_->setText(QStringLiteral("История не сохранена: %1").arg(error));
}

void TStatisticsWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    Refresh();
}

void TStatisticsWindow::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Any character typed without Ctrl or Alt goes to OnNoteKey first; keys it does not claim
    // continue to QWidget.
    if (!e->text().isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && OnNoteKey &&
        OnNoteKey(e->text().at(0)))
        return;
    QWidget::keyPressEvent(e);
}

// The selectors would take a typed letter as a search: the piano has it first.
bool TStatisticsWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        // Escape closes the window from a focused selector as well.
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            close();
            return true;
        }
        // Only letters are offered here, so digits, arrows and other keys keep their usual meaning
        // in the selector.
        if (plain && !key->text().isEmpty() && key->text().at(0).isLetter() && OnNoteKey &&
            OnNoteKey(key->text().at(0)))
            return true;
    }
    return QWidget::eventFilter(watched, e);
}
