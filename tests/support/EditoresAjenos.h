#pragma once
// While it lives, Qt's warnings are gathered; when it goes, a grid handed an
// editor it had already let go ("... does not belong to this view") fails
// the test, however the test ended. Such an editor writes its cell late or
// twice.
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace test {

class EditoresAjenos {
public:
    EditoresAjenos() { previo_ = qInstallMessageHandler(&EditoresAjenos::Guarda); }
    ~EditoresAjenos()
    {
        qInstallMessageHandler(previo_);
        const QStringList ajenos = Avisos().filter(QStringLiteral("does not belong"));
        if (!ajenos.isEmpty())
            ADD_FAILURE() << ajenos.join(QLatin1Char('\n')).toStdString();
        Avisos().clear();
    }
    EditoresAjenos(const EditoresAjenos&) = delete;
    EditoresAjenos& operator=(const EditoresAjenos&) = delete;

private:
    static QStringList& Avisos()
    {
        static QStringList lista;
        return lista;
    }
    static void Guarda(QtMsgType, const QMessageLogContext&, const QString& m) { Avisos() << m; }
    QtMessageHandler previo_ = nullptr;
};

} // namespace test
