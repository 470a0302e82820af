#pragma once
// Texts of a printed report that are drawn over each other: each text's
// drawn extent (its width in its font from where its alignment starts it,
// one line high) against every other text of its page; and a column's
// title or a row's text wider than its column, which would run into the
// next one as soon as that one is filled.
#include <QFontMetricsF>
#include <QStringList>

#include "platform/report/Metrics.h"
#include "platform/report/Report.h"

namespace test {

inline QRectF TintaDeTexto(const report::Element& e)
{
    QString texto = e.text;
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const double ancho = QFontMetricsF(report::MakeFont(e.font), report::LayoutDevice()).horizontalAdvance(texto);
    double x = e.rect.left();
    if (e.align == report::Align::Right)
        x = e.rect.right() - ancho;
    else if (e.align == report::Align::Center)
        x = e.rect.left() + (e.rect.width() - ancho) / 2;
    return QRectF(x, e.rect.top(), ancho, report::LineHeight(e.font));
}

inline QStringList TextosEncimados(const report::Document& documento)
{
    QStringList fallas;
    for (const report::Page& pagina : documento.pages) {
        std::vector<std::pair<QRectF, QString>> tintas;
        for (const report::PrintedBand& banda : pagina.bands)
            for (const report::Element& e : banda.elements)
                if (e.kind == report::ElementKind::Text && !e.text.trimmed().isEmpty()) {
                    tintas.emplace_back(TintaDeTexto(e), e.text);
                    const bool enColumna = banda.kind == report::BandKind::ColumnHeader ||
                                           banda.kind == report::BandKind::Detail;
                    if (enColumna && tintas.back().first.width() > e.rect.width() + 1)
                        fallas << QStringLiteral("hoja %1: \"%2\" mide %3 en %4")
                                      .arg(pagina.number).arg(e.text)
                                      .arg(tintas.back().first.width(), 0, 'f', 0).arg(e.rect.width());
                }
        for (size_t a = 0; a < tintas.size(); ++a)
            for (size_t b = a + 1; b < tintas.size(); ++b) {
                // a pixel of the glyphs' side bearings is not an overlap
                const QRectF comun = tintas[a].first.intersected(tintas[b].first);
                if (comun.width() > 1 && comun.height() > 2)
                    fallas << QStringLiteral("hoja %1: \"%2\" sobre \"%3\"")
                                  .arg(pagina.number).arg(tintas[a].second, tintas[b].second);
            }
    }
    return fallas;
}

} // namespace test
