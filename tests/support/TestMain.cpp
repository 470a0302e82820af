// Every test executable runs inside one offscreen Qt application, so widgets,
// timers and the dialog seam behave as in the programs.
#include <QApplication>
#include <gtest/gtest.h>

#include "platform/sys/Environment.h"
#include "platform/ui/DialogObserver.h"
#include "platform/ui/DialogScript.h"
#include "platform/ui/FieldKeys.h"
#include "support/PreguntasConSi.h"
#include "support/TestDatabase.h"

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    // the local zone named once, as every program's start does
    sys::NombraZonaLocal();
    QApplication app(argc, argv);
    // the keys of the fields, as every program's start sets them
    ui::InstallFieldKeys(app);
    ::testing::InitGoogleTest(&argc, argv);
    // A dialog that no test answered fails the test that caused it.
    ui::testing::SetFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // Every question any test shows, however the code called it: one that
    // Enter answers Yes must be one whose Yes keeps the work.
    ui::testing::SetObserver(test::RevisaPreguntaMostrada);
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);
    return RUN_ALL_TESTS();
}
