// The HTTPS client keeps no more of an answer than its caller allows.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/net/Https.h"
#include "support/ServidorHttpsPrueba.h"

namespace {

TEST(Https, AnAnswerAboveTheCallersLimitIsRefused)
{
    QTemporaryDir dir;
    const QString ca = dir.filePath("ca.pem");
    const QByteArray grande(2 * 1024 * 1024 + 1, 'x');
    test::ServidorHttpsPrueba servidor(ca, [&](const QByteArray&) { return grande; });
    struct Caso {
        qint64 limite;
        bool cabe;
    } casos[] = {{1024 * 1024, false}, {grande.size() - 1, false}, {grande.size(), true}, {64 * 1024 * 1024, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.limite);
        net::HttpsRequest r;
        r.url = servidor.Url();
        r.body = "<a/>";
        r.caFile = ca;
        r.maxResponseBytes = c.limite;
        QByteArray respuesta;
        long estado = 0;
        QString error;
        EXPECT_EQ(net::PostHttps(r, respuesta, estado, error), c.cabe) << error.toStdString();
        if (c.cabe) {
            EXPECT_EQ(respuesta.size(), grande.size());
            EXPECT_EQ(estado, 200);
        } else {
            EXPECT_EQ(error, "respuesta demasiado grande");
            EXPECT_TRUE(respuesta.isEmpty());
        }
    }
}

} // namespace
