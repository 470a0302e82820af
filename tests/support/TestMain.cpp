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

namespace {

// Each event as the application delivers it: a question's trial sees when
// the event that asked it has run.
class Aplicacion : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receptor, QEvent* evento) override
    {
        test::EntraEvento(evento->type());
        const bool r = QApplication::notify(receptor, evento);
        test::SaleEvento();
        return r;
    }
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    // the local zone named once, as every program's start does
    sys::NombraZonaLocal();
    Aplicacion app(argc, argv);
    // the keys of the fields, as every program's start sets them
    ui::InstallFieldKeys(app);
    ::testing::InitGoogleTest(&argc, argv);
    // A dialog that no test answered fails the test that caused it.
    ui::testing::SetFailureReporter([](const QString& m) { ADD_FAILURE() << m.toStdString(); });
    // Every question any test shows, however the code called it: one that
    // Enter answers Yes must be one whose Yes keeps the work, and none may
    // have Enter on the answer that loses it (seen answering it both ways).
    test::VigilaPreguntas();
    ::testing::AddGlobalTestEnvironment(new test::DatabaseEnvironment);
    const int r = RUN_ALL_TESTS();
    const int preguntas = test::JuzgaPreguntas();
    return r != 0 ? r : preguntas != 0 ? 1 : 0;
}
