#include "app/history/History.h"

#include "app/history/HistoryDatabase.h"
#include "app/history/HistoryLocation.h"
#include "app/history/SqliteLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

QString THistory::StatusDamaged()
{
    return QCoreApplication::translate("THistory", "Файл истории поврежден и отложен, начата новая история.");
}

QString THistory::StatusNotSaved()
{
    return QCoreApplication::translate("THistory", "История ответов не сохраняется.");
}

namespace {

struct TJob {
    enum TKind { Open, Row, Clear } kind = Row;
    THistoryRow row;
};

void SayReason(const QString& reason) { std::fprintf(stderr, "ladoton: %s\n", qPrintable(reason)); }

}  // namespace

// The one thread that touches the file. Jobs run in the order they came; a
// job stays at the queue's head while it runs, so Record can tell an idle
// worker (wait for the commit) from a busy one (just queue behind it).
class THistory::TWorker {
public:
    TWorker(THistory& owner, QString path, bool makeFolder)
        : owner_(owner), path_(std::move(path)), makeFolder_(makeFolder)
    {
        Enqueue({TJob::Open, {}});
        thread_ = std::thread([this] { Run(); });
    }

    ~TWorker()
    {
        Stop(owner_.options_.exitWaitMs);
        context_.reset();
    }

    bool Failed() const { return failed_; }

    // The ticket of the queued job, and whether the worker was idle.
    std::pair<quint64, bool> Enqueue(TJob job)
    {
        std::lock_guard lock(m_);
        const bool idle = jobs_.empty();
        jobs_.push_back(std::move(job));
        cv_.notify_one();
        return {++enqueued_, idle};
    }

    bool WaitFor(quint64 ticket, int timeoutMs)
    {
        std::unique_lock lock(m_);
        return doneCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done_ >= ticket; });
    }

    bool WaitAll(int timeoutMs)
    {
        quint64 last;
        {
            std::lock_guard lock(m_);
            last = enqueued_;
        }
        return WaitFor(last, timeoutMs);
    }

private:
    void Stop(int waitMs)
    {
        if (!WaitAll(waitMs)) {
            // A lock held for longer than the end of the program may wait:
            // what is still queued is given up, and said so.
            abandon_ = true;
            std::lock_guard lock(m_);
            SayReason(
                QStringLiteral("%1 answers not saved: %2 did not take them in time").arg(jobs_.size()).arg(path_));
        }
        {
            std::lock_guard lock(m_);
            stop_ = true;
            cv_.notify_one();
        }
        thread_.join();
    }

    void Run()
    {
        std::unique_lock lock(m_);
        for (;;) {
            cv_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;
            const TJob job = jobs_.front();
            lock.unlock();
            Do(job);
            lock.lock();
            jobs_.pop_front();
            ++done_;
            doneCv_.notify_all();
        }
    }

    void Do(const TJob& job)
    {
        if (job.kind == TJob::Open)
            return OpenFile();
        if (failed_ || !db_.IsOpen())
            return;
        const int code = Retry([&] { return job.kind == TJob::Row ? db_.Insert(job.row) : db_.Clear(); });
        if (code != SQLITE_OK && !abandon_)
            return Fail(QStringLiteral("%1 cannot be written: %2").arg(path_, db_.LastError()));
        // One notice for the rows written before the owner's thread looks.
        if (code == SQLITE_OK && job.kind == TJob::Row && !recordedPosted_.exchange(true))
            Post([this](THistory& h) {
                recordedPosted_ = false;
                if (h.OnRecorded)
                    h.OnRecorded();
            });
    }

    // Runs f again while another program holds the lock (each try waits a
    // little inside SQLite), until it goes through or the program ends.
    template <class F>
    int Retry(F&& f)
    {
        int code;
        while (((code = f()) & 0xff) == SQLITE_BUSY && !abandon_) {
        }
        return code;
    }

    void OpenFile()
    {
        if (makeFolder_)
            QDir().mkpath(QFileInfo(path_).absolutePath());
        const QDateTime now = owner_.options_.nowUtc ? owner_.options_.nowUtc() : QDateTime::currentDateTimeUtc();
        THistoryOpening opening;
        while ((opening = db_.Open(path_, THistoryAccess::ReadWrite, now)).outcome == THistoryOpening::Busy &&
               !abandon_) {
        }
        if (opening.outcome == THistoryOpening::Renewed) {
            SayReason(QStringLiteral("%1 was damaged; it is kept as %2").arg(path_, opening.asidePath));
            Post([](THistory& h) {
                if (h.OnStatus)
                    h.OnStatus(StatusDamaged());
            });
        } else if (opening.outcome != THistoryOpening::Opened) {
            Fail(opening.reason.isEmpty() ? QStringLiteral("%1 stayed locked").arg(path_) : opening.reason);
        }
    }

    // No history from here on: said once, on the status line and as a reason.
    void Fail(const QString& reason)
    {
        if (failed_.exchange(true))
            return;
        db_.Close();
        SayReason(reason);
        Post([](THistory& h) {
            if (h.OnStatus)
                h.OnStatus(StatusNotSaved());
        });
    }

    template <class F>
    void Post(F f)
    {
        THistory* owner = &owner_;
        QMetaObject::invokeMethod(
            context_.get(), [owner, f] { f(*owner); }, Qt::QueuedConnection);
    }

    THistory& owner_;
    const QString path_;
    const bool makeFolder_;
    // Posted messages run on the owner's thread, and not at all once it is gone.
    std::unique_ptr<QObject> context_ = std::make_unique<QObject>();
    THistoryDatabase db_;
    std::mutex m_;
    std::condition_variable cv_;
    std::condition_variable doneCv_;
    std::deque<TJob> jobs_;
    quint64 enqueued_ = 0;
    quint64 done_ = 0;
    bool stop_ = false;
    std::atomic<bool> abandon_{false};
    std::atomic<bool> failed_{false};
    std::atomic<bool> recordedPosted_{false};
    std::thread thread_;
};

THistory::THistory() : THistory(TOptions{}) {}

THistory::THistory(TOptions options) : options_(std::move(options)) {}

THistory::~THistory()
{
    // The worker reads the options and posts to the callbacks until it stops.
    worker_.reset();
}

void THistory::OpenFromEnvironment()
{
    const THistoryLocation location = HistoryLocationFromEnvironment();
    if (location.off) {
        off_ = true;
        return;
    }
    Open(location.path, location.makeFolder);
}

void THistory::OpenFromEnvironmentWhenUsed()
{
    const THistoryLocation location = HistoryLocationFromEnvironment();
    off_ = location.off;
    if (!location.off)
        pending_.emplace(location.path, location.makeFolder);
}

void THistory::EnsureOpen()
{
    if (!pending_)
        return;
    const auto [path, makeFolder] = *pending_;
    pending_.reset();
    Open(path, makeFolder);
}

void THistory::Open(const QString& path, bool makeFolder)
{
    pending_.reset();
    worker_.reset();
    off_ = false;
    path_ = path;
    worker_ = std::make_unique<TWorker>(*this, path, makeFolder);
}

void THistory::Record(const THistoryRow& row)
{
    if (recording_)
        EnsureOpen();
    if (!recording_ || !Available())
        return;
    const auto [ticket, idle] = worker_->Enqueue({TJob::Row, row});
    if (idle)
        worker_->WaitFor(ticket, options_.stallMs);
}

bool THistory::Flush(int timeoutMs) { return !worker_ || worker_->WaitAll(timeoutMs); }

void THistory::Clear()
{
    if (Available())
        worker_->Enqueue({TJob::Clear, {}});
}

bool THistory::Recording() const { return recording_; }

void THistory::SetRecording(bool on) { recording_ = on; }

bool THistory::Available() const { return worker_ && !worker_->Failed(); }

QString THistory::Path() const { return Available() ? path_ : QString(); }
