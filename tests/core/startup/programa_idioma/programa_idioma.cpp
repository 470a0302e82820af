// A program's start in a process of its own, for what Qt reads from the
// environment when the application object is made. Prints, one a line: the
// date column of a file dialog on the folder given as argument 1 (its one
// file), a date field showing 13 December 2026, and LC_ALL as the programs
// it would start get it ("-" when unset).
#include <QApplication>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTest>
#include <QTextStream>
#include <QTreeView>

#include "core/startup/CvnPrograma.h"

int main(int argc, char** argv)
{
    PreparaIdiomaSistema();
    QApplication app(argc, argv);
    IniciaModulo(QStringLiteral("PRUEBA"), app);
    QTextStream salida(stdout);
    if (argc < 2)
        return 2;
    const QString carpeta = QString::fromLocal8Bit(argv[1]);
    QFileDialog dialogo(nullptr, QStringLiteral("Archivo"), carpeta);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setViewMode(QFileDialog::Detail);
    dialogo.show();
    auto* modelo = dialogo.findChild<QFileSystemModel*>();
    if (!modelo)
        return 3;
    const QModelIndex raiz = modelo->index(carpeta);
    if (!QTest::qWaitFor([&] { return modelo->rowCount(raiz) > 0; }, 5000))
        return 4;
    salida << modelo->index(0, 3, raiz).data().toString() << '\n';
    QDateEdit fecha(QDate(2026, 12, 13));
    fecha.setDisplayFormat(QStringLiteral("d MMMM yyyy"));
    salida << fecha.text() << '\n';
    salida << (qEnvironmentVariableIsSet("LC_ALL") ? qEnvironmentVariable("LC_ALL") : QStringLiteral("-")) << '\n';
    return 0;
}
