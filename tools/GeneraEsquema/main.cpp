// Writes the installer's creation scripts from the schema source:
//   GeneraEsquema [schema folder] [output folder]
// (defaults: installer/schema and installer/scripts of the source tree).
#include <QCoreApplication>
#include <QTextStream>

#include "installer/CvnEsquema.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString fuente = QStringLiteral(CORVANTA_SOURCE_DIR);
    const QString esquema = args.size() > 1 ? args.at(1) : fuente + QStringLiteral("/installer/schema");
    const QString salida = args.size() > 2 ? args.at(2) : fuente + QStringLiteral("/installer/scripts");
    QString error;
    QTextStream err(stderr);
    if (!GeneraScripts(esquema, salida, error)) {
        err << error << Qt::endl;
        return 1;
    }
    QTextStream(stdout) << "Scripts escritos en " << salida << Qt::endl;
    return 0;
}
