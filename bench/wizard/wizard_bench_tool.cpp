// SPDX-License-Identifier: GPL-3.0-or-later
// Measurements of the wizard that bench/wizard.sh reports:
//   bench_wizard startup PROGRAM_FOLDER LAUNCH_NS   ms from LAUNCH_NS (CLOCK_REALTIME) to the
//                                                   first painted page
//   bench_wizard sample-paint IMAGE [COUNT]          ms per paint of the colour sample, 600x300
//   bench_wizard preview IMAGE... [--count N]        ms from selecting a picture to its preview
//   bench_wizard publish PROGRAM_FOLDER STYLE SOURCE DEST   s for a wizard publication
//   bench_wizard cancel PROGRAM_FOLDER STYLE SOURCE DEST MS ms from Cancel to an idle wizard,
//                                                   Cancel pressed MS after the run started
#include "gui/controls/color_sample_static.h"
#include "gui/controls/image_preview_static.h"
#include "gui/controls/system_colors.h"
#include "wizard/albumate_app.h"
#include "wizard/albumate_sheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void PrintTimes(const char* what, const std::vector<double>& ms) {
    std::printf("%s: median %.2f ms, max %.2f ms over %zu\n", what, Median(ms),
                *std::max_element(ms.begin(), ms.end()), ms.size());
}

// Quits at the end of the first paint of the watched widget.
class CFirstPaint : public QObject {
  public:
    explicit CFirstPaint(long long launchNs) : m_nLaunchNs(launchNs) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_bSeen) {
            m_bSeen = true;
            QTimer::singleShot(0, [this] {
                const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count();
                std::printf("%.1f\n", (now - m_nLaunchNs) / 1e6);
                QApplication::exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    long long m_nLaunchNs;
    bool m_bSeen = false;
};

int Startup(const QString& programFolder, long long launchNs) {
    LoadSystemColors(QApplication::palette());
    CAlbumateApp app(programFolder);
    CAlbumateSheet sheet(app);
    CFirstPaint watch(launchNs);
    sheet.m_pageFirst.installEventFilter(&watch);
    sheet.ActivateStartPage();
    sheet.show();
    return QApplication::exec();
}

int SamplePaint(const QString& image, int count) {
    CColorSampleStatic sample;
    sample.m_strImagePath = image;
    sample.m_crBkgnd = RGB(255, 255, 255);
    sample.resize(600, 300);
    sample.show();
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        sample.grab(); // paints through paintEvent, as the screen would
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    PrintTimes("colour sample paint", ms);
    return 0;
}

int Preview(const QStringList& images, int count) {
    CImagePreviewStatic preview;
    preview.resize(170, 120);
    preview.show();
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer timer;
        timer.start();
        preview.SetImage(images[i % images.size()]);
        preview.grab();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    PrintTimes("preview of a newly selected picture", ms);
    return 0;
}

// The settings the wizard's pages leave with their defaults, for one style.
void SetUp(CAlbumateApp& app, CAlbumateSheet& sheet, const QStringList& args) {
    LoadSystemColors(QApplication::palette());
    app.m_strStyleFolder = ToSetting(app.ProgramFolder() + QLatin1Char('/') + args[3]);
    app.m_strSourceFolder = ToSetting(args[4]);
    app.m_strDestFolder = ToSetting(args[5]);
    app.m_strTitle = "Gallery";
    app.m_strMainPageName = "default.htm";
    app.m_strFolderPrefix = "sources";
    sheet.show();
    sheet.ActivateStartPage();
    sheet.PrepareOutputFolders();
    sheet.ScanSourceFolder();
    sheet.LoadCaptions();
    sheet.SetActivePage(kPageReady);
    QCoreApplication::processEvents(); // the page's buttons
}

int Publish(const QStringList& args) {
    CAlbumateApp app(args[2]);
    CAlbumateSheet sheet(app);
    SetUp(app, sheet, args);
    QElapsedTimer timer;
    timer.start();
    sheet.PressButton(PSBTN_NEXT);
    while (sheet.GetActiveIndex() != kPageFinish)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    std::printf("%.3f\n", timer.nsecsElapsed() / 1e9);
    return 0;
}

int Cancel(const QStringList& args) {
    CAlbumateApp app(args[2]);
    CAlbumateSheet sheet(app);
    SetUp(app, sheet, args);
    sheet.PressButton(PSBTN_NEXT);
    QElapsedTimer running;
    running.start();
    while (running.elapsed() < args[6].toInt())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QElapsedTimer timer;
    timer.start();
    sheet.reject();
    std::printf("%.1f\n", timer.nsecsElapsed() / 1e6);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList args = QApplication::arguments();
    const QString what = args.value(1);
    if (what == "startup" && args.size() == 4)
        return Startup(args[2], args[3].toLongLong());
    if (what == "sample-paint" && args.size() >= 3)
        return SamplePaint(args[2], args.size() > 3 ? args[3].toInt() : 50);
    if (what == "preview" && args.size() >= 3)
        return Preview(args.mid(2), 20);
    if (what == "publish" && args.size() == 6)
        return Publish(args);
    if (what == "cancel" && args.size() == 7)
        return Cancel(args);
    std::fprintf(stderr, "usage: see the head of wizard_bench_tool.cpp\n");
    return 2;
}
