#pragma once
// Reading the figures a rendered report prints, as a reader of the page
// does: its columns by the titles of the column header, a band's figure by
// the column it stands under.
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <vector>

#include "platform/report/Report.h"

namespace test {

// A printed figure ("1,234.56", "-0.50", "(12.00)", "3") in hundredths;
// false when the text is none.
inline bool CifraImpresa(const QString& texto, qint64& centavos)
{
    static const QRegularExpression re(QStringLiteral("^(-|\\()?\\$?\\s*(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d+)?\\)?$"));
    const QString t = texto.trimmed();
    const auto m = re.match(t);
    if (t.isEmpty() || !m.hasMatch() || (m.captured(2).isEmpty() && m.captured(4).isEmpty()))
        return false;
    const double v = QString(m.captured(2) + m.captured(4)).remove(QLatin1Char(',')).toDouble();
    centavos = qRound64(v * 100) * (m.captured(1).isEmpty() ? 1 : -1);
    return true;
}

// A column's span across the page.
struct ColumnaImpresa {
    double izquierda = 0, derecha = 0;
    bool Contiene(const report::Element& e) const
    {
        const double centro = e.rect.center().x();
        return centro >= izquierda - 1 && centro <= derecha + 1;
    }
};

// The column titles of the first column header printed, each with its
// span (the lines of a wrapped title are one title).
inline QHash<QString, ColumnaImpresa> ColumnasImpresas(const report::Document& d)
{
    QHash<QString, ColumnaImpresa> r;
    for (const report::Page& p : d.pages)
        for (const report::PrintedBand& b : p.bands) {
            if (b.kind != report::BandKind::ColumnHeader)
                continue;
            std::vector<std::pair<ColumnaImpresa, QString>> titulos;
            for (const report::Element& e : b.elements) {
                if (e.kind != report::ElementKind::Text || e.text.trimmed().isEmpty())
                    continue;
                bool unido = false;
                for (auto& [c, t] : titulos)
                    if (std::abs(c.izquierda - e.rect.left()) < 2 && std::abs(c.derecha - e.rect.right()) < 2) {
                        t += QLatin1Char(' ') + e.text.simplified();
                        unido = true;
                    }
                if (!unido)
                    titulos.push_back({{e.rect.left(), e.rect.right()}, e.text.simplified()});
            }
            for (const auto& [c, t] : titulos)
                r.insert(t, c);
            return r;
        }
    return r;
}

// The figure a band prints under a column, when it prints one.
inline bool CifraEnColumna(const report::PrintedBand& b, const ColumnaImpresa& c, qint64& centavos)
{
    for (const report::Element& e : b.elements)
        if (e.kind == report::ElementKind::Text && c.Contiene(e) && CifraImpresa(e.text, centavos))
            return true;
    return false;
}

} // namespace test
