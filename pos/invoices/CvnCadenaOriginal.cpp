#include "pos/invoices/CvnCadenaOriginal.h"

QString NormalizaTextoCFD(const QString& texto)
{
    QString t = texto;
    for (QChar& c : t) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127 || (u >= 0x80 && u < 0xA0) || u == u'|')
            c = u' ';
    }
    return t.simplified();
}

QString ArmaCadenaOriginal(const QList<TCampoCFD>& campos)
{
    QString cadena = QStringLiteral("|");
    for (const TCampoCFD& campo : campos) {
        const QString valor = NormalizaTextoCFD(campo.Valor);
        if (valor.isEmpty() && !campo.Requerido)
            continue;
        cadena += u'|' + valor;
    }
    return cadena + QStringLiteral("||");
}

QByteArray CadenaOriginalUtf8(const QList<TCampoCFD>& campos)
{
    return ArmaCadenaOriginal(campos).toUtf8();
}

QString EscapaXMLCFD(const QString& texto)
{
    const QString t = NormalizaTextoCFD(texto);
    QString out;
    out.reserve(t.size());
    for (const QChar c : t) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\'': out += QStringLiteral("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}
