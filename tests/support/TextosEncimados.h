#pragma once
// Texts of a printed report that are drawn over each other or touch: each
// text's drawn extent (its width in its font from where its alignment starts
// it, one line high) against every other text of its page, which on its line
// keeps at least a blank's width from it (two figures closer than that read
// as one, "-40-1,920.00", on paper and in the PDF's text; with `titulos`,
// two columns' titles too, "Mov. totalesMov."); and a column's
// title wider than its column or a row's text that reaches the next column
// of its line, which it would print over as soon as that one is filled;
// and a text past the paper's right edge, which no printer prints.
#include <QFontMetricsF>
#include <algorithm>
#include <limits>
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

// Where a row's text must end: the left of the next text of its band that
// starts to its right on its line (a right-aligned or centred one: its own
// right); the line's last runs free.
inline double FinDeTexto(const report::PrintedBand& banda, const report::Element& e)
{
    if (e.align != report::Align::Left)
        return e.rect.right();
    double fin = std::numeric_limits<double>::infinity();
    for (const report::Element& otro : banda.elements)
        if (otro.kind == report::ElementKind::Text && otro.rect.left() > e.rect.left() &&
            otro.rect.top() < e.rect.bottom() && e.rect.top() < otro.rect.bottom())
            fin = std::min(fin, otro.rect.left());
    return fin;
}

// The room a reader needs between two texts of one line: a blank of the
// smaller of their fonts.
inline double Blanco(const report::Font& a, const report::Font& b)
{
    const auto ancho = [](const report::Font& f) {
        return QFontMetricsF(report::MakeFont(f), report::LayoutDevice()).horizontalAdvance(QLatin1Char(' '));
    };
    return std::min(ancho(a), ancho(b));
}

inline QStringList TextosEncimados(const report::Document& documento, bool titulos = false)
{
    QStringList fallas;
    for (const report::Page& pagina : documento.pages) {
        struct Tinta {
            QRectF rect;
            QString texto;
            report::Font letra;
            bool titulo;   // a column's title: its room is its column's
        };
        std::vector<Tinta> tintas;
        for (const report::PrintedBand& banda : pagina.bands)
            for (const report::Element& e : banda.elements)
                if (e.kind == report::ElementKind::Text && !e.text.trimmed().isEmpty()) {
                    const QRectF tinta = TintaDeTexto(e);
                    tintas.push_back({tinta, e.text, e.font, banda.kind == report::BandKind::ColumnHeader});
                    const double fin = banda.kind == report::BandKind::ColumnHeader ? e.rect.right()
                                       : banda.kind == report::BandKind::Detail     ? FinDeTexto(banda, e)
                                                                                     : tinta.right();
                    if (tinta.right() > fin + 1)
                        fallas << QStringLiteral("hoja %1: \"%2\" llega a %3, pasa de %4")
                                      .arg(pagina.number).arg(e.text)
                                      .arg(tinta.right(), 0, 'f', 0).arg(fin, 0, 'f', 0);
                    else if (tinta.right() > documento.page.PageWidth() + 1)
                        fallas << QStringLiteral("hoja %1: \"%2\" llega a %3, pasa del borde de la hoja en %4")
                                      .arg(pagina.number).arg(e.text)
                                      .arg(tinta.right(), 0, 'f', 0).arg(documento.page.PageWidth(), 0, 'f', 0);
                }
        for (size_t a = 0; a < tintas.size(); ++a)
            for (size_t b = a + 1; b < tintas.size(); ++b) {
                const Tinta& ta = tintas[a];
                const Tinta& tb = tintas[b];
                // a pixel of the glyphs' side bearings is not an overlap
                const QRectF comun = ta.rect.intersected(tb.rect);
                if (comun.width() > 1 && comun.height() > 2) {
                    fallas << QStringLiteral("hoja %1: \"%2\" sobre \"%3\"")
                                  .arg(pagina.number).arg(ta.texto, tb.texto);
                    continue;
                }
                const double alto = std::min(ta.rect.bottom(), tb.rect.bottom()) - std::max(ta.rect.top(), tb.rect.top());
                const double entre = std::max(ta.rect.left(), tb.rect.left()) - std::min(ta.rect.right(), tb.rect.right());
                if ((titulos || !ta.titulo || !tb.titulo) && alto > 2 && entre < Blanco(ta.letra, tb.letra))
                    fallas << QStringLiteral("hoja %1: \"%2\" toca \"%3\" (%4 entre ellos)")
                                  .arg(pagina.number).arg(ta.texto, tb.texto).arg(entre, 0, 'f', 1);
            }
    }
    return fallas;
}

} // namespace test
