#pragma once
// A program of the suite started by a test as a process of its own. The
// one-instance lock of a program lives in the user's runtime folder, so a
// till open on the machine (the demo, another checkout) would answer "ya
// esta en ejecución" in its place: every program a test starts gets a
// runtime and temporary folder of its own.
#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace test {

class ProgramaPrueba {
public:
    ProgramaPrueba();
    // The folder given as XDG_RUNTIME_DIR and TMPDIR (private to the user).
    QString Carpeta() const { return carpeta_.path(); }
    // `base` with both variables pointing at the folder.
    QProcessEnvironment Entorno(
        QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const;
    // Sets the process's environment to Entorno() of what it would have.
    void Prepara(QProcess& proceso) const;

private:
    QTemporaryDir carpeta_;
};

// A variable of this process's environment set for one scope and put back
// (or removed) after it.
class VariableEntorno {
public:
    VariableEntorno(const char* nombre, const QByteArray& valor);
    ~VariableEntorno();
    VariableEntorno(const VariableEntorno&) = delete;
    VariableEntorno& operator=(const VariableEntorno&) = delete;

private:
    const char* nombre_;
    bool habia_;
    QByteArray anterior_;
};

} // namespace test
