// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every registered test class of this program.
#include "wizard_fixture.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit()); // never the user's profile
    QApplication application(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("GalvistaHTML"));
    int failures = 0;
    for (const auto& make : WizardTestRegistry()) {
        std::unique_ptr<QObject> test = make();
        failures += QTest::qExec(test.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
