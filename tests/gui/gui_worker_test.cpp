// SPDX-License-Identifier: GPL-3.0-or-later
// The worker thread of a window: jobs and their posts in order, updates that never wait for a
// busy user-interface thread, questions answered there, and stopping or destroying a worker
// whose job is still going or waiting for an answer.
#include "gui/desktop/gui_worker.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Long enough for any machine; reached only when something waits that should not.
constexpr auto kHang = std::chrono::seconds(60);

} // namespace

class CGuiWorkerTest : public QObject {
    Q_OBJECT

  private slots:
    // Every post of a job runs on this thread, in order, before the worker says it has ended;
    // a second job starts after the first.
    void jobsAndTheirPostsInOrder() {
        CGuiWorker worker;
        std::vector<int> seen;
        std::vector<bool> onThisThread;
        QVERIFY(!worker.IsRunning());
        for (int job = 0; job < 2; ++job) {
            worker.Start([&worker, &seen, &onThisThread, job](std::stop_token) {
                for (int i = 0; i < 100; ++i)
                    worker.Post([&seen, &onThisThread, job, i] {
                        onThisThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
                        seen.push_back(job * 100 + i);
                    });
            });
            QVERIFY(worker.IsRunning());
            QTRY_VERIFY_WITH_TIMEOUT(!worker.IsRunning(), 60000);
            QCOMPARE(seen.size(), std::size_t(100 * (job + 1)));
        }
        for (std::size_t i = 0; i < seen.size(); ++i)
            QCOMPARE(seen[i], int(i));
        QVERIFY(std::all_of(onThisThread.begin(), onThisThread.end(), [](bool b) { return b; }));
    }

    // While this thread does not serve the worker, its updates still go through without
    // waiting; each key shows its latest value, and a plain post between updates keeps the
    // order around it.
    void updatesNeverWaitForABusyThread() {
        CGuiWorker worker;
        QStringList shown;
        std::promise<void> posted;
        worker.Start([&](std::stop_token) {
            auto show = [&shown](const QString& text) { return [&shown, text] { shown << text; }; };
            for (int i = 0; i < 10000; ++i)
                worker.PostLatest(0, show(QStringLiteral("a%1").arg(i)));
            worker.PostLatest(1, show(QStringLiteral("b")));
            worker.PostLatest(0, show(QStringLiteral("a-last")));
            worker.Post(show(QStringLiteral("plain")));
            worker.PostLatest(0, show(QStringLiteral("c1")));
            worker.PostLatest(0, show(QStringLiteral("c2")));
            posted.set_value();
        });
        // Busy: this thread neither runs its event loop nor serves the worker here.
        QCOMPARE(posted.get_future().wait_for(kHang), std::future_status::ready);
        QVERIFY(shown.empty());
        QTRY_VERIFY_WITH_TIMEOUT(!worker.IsRunning(), 60000);
        QCOMPARE(shown, (QStringList{"a-last", "b", "plain", "c2"}));
    }

    // A question waits for its answer from this thread; a posted update before it has been
    // shown by then.
    void questionAnsweredOnThisThread() {
        CGuiWorker worker;
        QString status;
        bool askedHere = false;
        QString statusAtQuestion;
        int answer = 0;
        worker.Start([&](std::stop_token) {
            worker.Post([&status] { status = QStringLiteral("connected"); });
            int reply = 0;
            worker.Call([&] {
                askedHere = QThread::currentThread() == QCoreApplication::instance()->thread();
                statusAtQuestion = status;
                reply = 42;
            });
            answer = reply;
        });
        QTRY_VERIFY_WITH_TIMEOUT(!worker.IsRunning(), 60000);
        QVERIFY(askedHere);
        QCOMPARE(statusAtQuestion, QStringLiteral("connected"));
        QCOMPARE(answer, 42);
    }

    // Stop ends a job that works until asked, runs what it posted and leaves it not running.
    void stopDuringWork() {
        CGuiWorker worker;
        int updates = 0;
        std::atomic<bool> sawStop = false;
        worker.Start([&](std::stop_token stop) {
            while (!stop.stop_requested())
                worker.PostLatest(0, [&updates] { ++updates; });
            sawStop = true;
            worker.Post([&updates] { updates += 1000; });
        });
        QTRY_VERIFY_WITH_TIMEOUT(updates > 0, 60000);
        worker.Stop();
        QVERIFY(sawStop);
        QVERIFY(!worker.IsRunning());
        QVERIFY(updates > 1000); // the last post ran before Stop returned
        worker.Stop();           // a second stop has nothing to do
    }

    // Destroying a worker stops its job and waits for it, answering the question the job asks
    // on its way out, as a dialog closing during an upload does.
    void destructionWhileRunning_data() {
        QTest::addColumn<bool>("asksOnTheWayOut");
        QTest::newRow("works until stopped") << false;
        QTest::newRow("asks a question once stopped") << true;
    }
    void destructionWhileRunning() {
        QFETCH(bool, asksOnTheWayOut);
        auto worker = std::make_unique<CGuiWorker>();
        std::promise<void> started;
        std::atomic<bool> ended = false;
        bool answered = false;
        worker->Start([&, w = worker.get()](std::stop_token stop) {
            started.set_value();
            while (!stop.stop_requested())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (asksOnTheWayOut)
                w->Call([&answered] { answered = true; });
            ended = true;
        });
        QCOMPARE(started.get_future().wait_for(kHang), std::future_status::ready);
        worker.reset();
        QVERIFY(ended);
        QCOMPARE(answered, asksOnTheWayOut);
    }
};

QTEST_GUILESS_MAIN(CGuiWorkerTest)
#include "gui_worker_test.moc"
