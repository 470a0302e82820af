#pragma once
// Golden cases: one folder per case, tests/<area>/casos/<caso>/, with the
// case's input files in entrada/ and the exact bytes the code must produce
// in esperado/. A TEST_P runs once for every case folder of an area:
//
//   class Tickets : public ::testing::TestWithParam<test::CasoDorado> {};
//   TEST_P(Tickets, ImprimeLoEsperado)
//   {
//       const test::CasoDorado& caso = GetParam();
//       const QByteArray texto = caso.Entrada("texto.txt");
//       EXPECT_TRUE(caso.Compara("ticket.prn", Imprime(texto)));
//   }
//   INSTANTIATE_TEST_SUITE_P(Casos, Tickets, test::CasosDorados("core/printing/impresion"),
//                            test::NombreCasoDorado);
//
// On a mismatch the produced bytes are written under the build folder
// (<build>/tests/casos/<area>/<caso>/<archivo>), the failure tells where and
// shows the first line that differs, so a changed output is read, and when
// right copied over the expected file. A missing expected file fails the same
// way, which is how a new case gets its first output.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace test {

class CasoDorado {
public:
    CasoDorado() = default;
    CasoDorado(QString area, QString nombre, QString error = {});

    const QString& Area() const { return area_; }
    const QString& Nombre() const { return nombre_; }
    QString Carpeta() const;                          // tests/<area>/casos/<nombre>

    // Input files (names relative to entrada/, sorted; subfolders included
    // as "sub/archivo").
    QStringList ArchivosEntrada() const;
    bool TieneEntrada(const QString& archivo) const;
    QString RutaEntrada(const QString& archivo) const;
    // The bytes of an input file (a failure of the calling test when missing).
    QByteArray Entrada(const QString& archivo) const;
    // "clave=valor" lines of an input file (blank lines and lines starting
    // with '#' ignored; text in UTF-8); empty when the file is missing.
    QMap<QString, QString> Parametros(const QString& archivo = QStringLiteral("parametros.txt")) const;

    // Expected files (relative to esperado/, sorted).
    QStringList ArchivosEsperados() const;

    // The produced bytes against esperado/<archivo>.
    ::testing::AssertionResult Compara(const QString& archivo, const QByteArray& producido) const;
    // Every file of `carpeta` against esperado/: the same names, the same
    // bytes (an output that makes several files, e.g. one per print job).
    ::testing::AssertionResult ComparaCarpeta(const QString& carpeta) const;

    // Where a mismatching output of this case is written.
    QString RutaProducido(const QString& archivo) const;

private:
    QString area_;
    QString nombre_;
    QString error_;   // why there is no real case (no folder, no cases)
};

// The cases of an area (tests/<area>/casos/*, sorted by name). When there
// are none a single case is given whose every comparison fails saying so,
// so an area never passes by running nothing.
std::vector<CasoDorado> ListaCasosDorados(const QString& area);

inline auto CasosDorados(const QString& area)
{
    return ::testing::ValuesIn(ListaCasosDorados(area));
}

// The case's folder name as the test name (characters other than letters,
// digits and '_' become '_').
std::string NombreCasoDorado(const ::testing::TestParamInfo<CasoDorado>& info);

// Where two outputs part: an empty text when they are equal, else the line
// (1-based), byte offset, sizes and the two lines escaped, for a failure.
QString DiferenciaDorada(const QByteArray& esperado, const QByteArray& producido);

inline void PrintTo(const CasoDorado& caso, std::ostream* os)
{
    *os << caso.Area().toStdString() << "/casos/" << caso.Nombre().toStdString();
}

} // namespace test
