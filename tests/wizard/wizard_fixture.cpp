// SPDX-License-Identifier: GPL-3.0-or-later
#include "wizard_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QTest>

// Runs the wizard with no person at the screen: a temporary folder holds its profile and files,
// and lambdas put in place of the message boxes, the shell and the choosers record requests and
// take answers from queues. The constructor prepares folders and hooks, Start builds the
// application object and the sheet, and the input helpers send events and then call Settle, so a
// test can check the outcome at once. The hooks and the application object are process-wide, so
// fixtures must not overlap. The registry is a function-local static, which makes it exist before
// the first registration whatever the initialisation order.
std::vector<std::function<std::unique_ptr<QObject>()>>& WizardTestRegistry() {
    static std::vector<std::function<std::unique_ptr<QObject>()>> g_registry;
    return g_registry;
}

namespace {

// The next answer, or Cancel (an empty path, an invalid colour) when none is left.
template <typename T> T Take(std::deque<T>& queue) {
    if (queue.empty())
        return T();
    T value = queue.front();
    queue.pop_front();
    return value;
}

std::optional<QString> PathAnswer(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

CWizardFixture::CWizardFixture() {
    QDir root(m_dirRoot.path());
    root.mkpath(QStringLiteral("config"));
    root.mkpath(QStringLiteral("program"));
    root.mkpath(QStringLiteral("work"));
    // The profile of this sandbox only.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.filePath("config"));
    SetMessageBoxHandler([this](const CMessageBoxRequest& request) {
        m_arrMessages.push_back(request);
        if (!m_queueAnswers.empty()) {
            const QMessageBox::StandardButton answer = m_queueAnswers.front();
            m_queueAnswers.pop_front();
            return answer;
        }
        // Without a queued answer the lowest flag set in the request wins. For Yes | No that is
        // Yes, since its value is the smaller one.
        for (int bit = 0; bit < 32; ++bit)
            if (request.m_buttons.testFlag(static_cast<QMessageBox::StandardButton>(1u << bit)))
                return static_cast<QMessageBox::StandardButton>(1u << bit);
        // Reached only when the request names no button.
        return QMessageBox::Ok;
    });
    SetShellRecorder([this](const CShellRequest& request) { m_arrShell.push_back(request); });
    SetCommonDialogHandlers(CCommonDialogHandlers{
        [this](const QString&, const QString&) { return PathAnswer(Take(m_queueFolders)); },
        [this](const QString& filter) {
            m_arrFileFilters.push_back(filter);
            return PathAnswer(Take(m_queueFiles));
        },
        [this](const QColor& initial) -> std::optional<QColor> {
            m_arrColorPresets.push_back(initial);
            const QColor color = Take(m_queueColors);
            if (!color.isValid())
                return std::nullopt;
            return color;
        }});
}

CWizardFixture::~CWizardFixture() {
    Stop();
    // The lambdas capture this, so they must not stay installed once the fixture is gone.
    SetMessageBoxHandler({});
    SetShellRecorder({});
    SetCommonDialogHandlers({});
}

void CWizardFixture::Start() {
    // The application object opens its QSettings while it is constructed, so the profile path has
    // to be set before; the fixture's constructor has done that.
    m_pApp = std::make_unique<CAlbumateApp>(ProgramFolder());
    m_pSheet = std::make_unique<CAlbumateSheet>(*m_pApp);
    m_pSheet->show();
    m_pSheet->ActivateStartPage();
    Settle();
}

void CWizardFixture::Stop() {
    // The sheet holds a reference to the application object and must go first. Destroying the
    // application object then writes the profile out.
    m_pSheet.reset();
    m_pApp.reset();
}

// The sandbox folder, the queues and the records survive; references to the old sheet, its pages
// or the application object do not.
void CWizardFixture::Restart() {
    Stop();
    Start();
}

void CWizardFixture::Settle() {
    QCoreApplication::processEvents();
    // The second pass picks up work that handlers of the first one may have left behind.
    QCoreApplication::processEvents();
}

bool CWizardFixture::BackEnabled() const {
    return m_pSheet->BackButton()->isEnabled();
}

bool CWizardFixture::NextEnabled() const {
    // A hidden button can still be enabled, so both states are checked.
    return m_pSheet->NextButton()->isVisible() && m_pSheet->NextButton()->isEnabled();
}

bool CWizardFixture::FinishShown() const {
    return m_pSheet->FinishButton()->isVisible() && m_pSheet->FinishButton()->isEnabled();
}

void CWizardFixture::Click(QAbstractButton* button) {
    // Near the left edge: a check box's label may end well before its stretched frame.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    Settle();
}

void CWizardFixture::Retype(QWidget* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // The explicit delete clears the box even when text is empty and no key follows.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Settle();
}

void CWizardFixture::Next() {
    QTest::mouseClick(m_pSheet->NextButton(), Qt::LeftButton);
    Settle();
}

void CWizardFixture::Back() {
    QTest::mouseClick(m_pSheet->BackButton(), Qt::LeftButton);
    Settle();
}

void CWizardFixture::Finish() {
    QTest::mouseClick(m_pSheet->FinishButton(), Qt::LeftButton);
    Settle();
}

void CWizardFixture::ShowPage(int index) {
    m_pSheet->SetActivePage(index);
    Settle();
}

QString CWizardFixture::ProgramFolder() const {
    return QDir(m_dirRoot.path()).filePath(QStringLiteral("program"));
}

QString CWizardFixture::Work(const QString& relative) const {
    const QString work = QDir(m_dirRoot.path()).filePath(QStringLiteral("work"));
    // An empty argument gives the work folder itself, without a trailing slash.
    return relative.isEmpty() ? work : work + QLatin1Char('/') + relative;
}

QString CWizardFixture::MakeFolder(const QString& relative) const {
    const QString path = Work(relative);
    QDir().mkpath(path);
    return path;
}

QString CWizardFixture::MakeStyle(const QString& folderName, bool withBackground) const {
    const QString path = ProgramFolder() + QLatin1Char('/') + folderName;
    QDir().mkpath(path);
    if (withBackground)
        MakeImage(path + QStringLiteral("/background.png"), 8, 8, Qt::darkCyan);
    return path;
}

QString CWizardFixture::MakeImage(const QString& path, int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    // QImage::save creates no folders, so the parent folder must exist already.
    image.save(path);
    return path;
}
