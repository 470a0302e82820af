#include "support/ProgramaPrueba.h"

#include <QDir>
#include <QFile>

namespace test {

ProgramaPrueba::ProgramaPrueba() : carpeta_(QDir::tempPath() + QStringLiteral("/cvn_programa_XXXXXX"))
{
    // a runtime folder must be the user's alone, or Qt refuses it
    QFile::setPermissions(carpeta_.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QProcessEnvironment ProgramaPrueba::Entorno(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("XDG_RUNTIME_DIR"), carpeta_.path());
    base.insert(QStringLiteral("TMPDIR"), carpeta_.path());
    return base;
}

void ProgramaPrueba::Prepara(QProcess& proceso) const
{
    const QProcessEnvironment actual = proceso.processEnvironment();
    proceso.setProcessEnvironment(Entorno(actual.isEmpty() ? QProcessEnvironment::systemEnvironment() : actual));
}

VariableEntorno::VariableEntorno(const char* nombre, const QByteArray& valor)
    : nombre_(nombre), habia_(qEnvironmentVariableIsSet(nombre)), anterior_(qgetenv(nombre))
{
    qputenv(nombre, valor);
}

VariableEntorno::~VariableEntorno()
{
    if (habia_)
        qputenv(nombre_, anterior_);
    else
        qunsetenv(nombre_);
}

} // namespace test
