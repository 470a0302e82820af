/*
 * Pins the exact results of the program's general helpers: amounts in words, padding, paths, bar
 * codes, rounding, SQL text, device codes, report formats, dates, print files and connection
 * texts. Most tests run a table of inputs through one helper and compare text, numbers or bytes,
 * with the input shown on failure. Some helpers read program globals such as the database type or
 * the scripts folder, so a test sets the global first and calls the helper afterwards. The shared
 * fixture resets those globals around each test, which keeps the tests independent of their order.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include "core/startup/CvnConfiguracion.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposConfiguracion.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposInicializa.h"
#include "core/util/CvnUtilsArchivos.h"
#include "core/util/CvnUtilsClaves.h"
#include "core/util/CvnUtilsConexion.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/CvnUtilsFormas.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/CvnUtilsHuellas.h"
#include "core/util/CvnUtilsNumeros.h"
#include "core/util/CvnUtilsProcesos.h"
#include "core/util/CvnUtilsTextoSQL.h"
#include "core/util/CvnUtilsValida.h"
#include "core/util/TPString.h"
#include "platform/files/Encoding.h"

namespace {

// The reset runs on both sides of a test. The one before removes what other tests of the process
// left; the one after keeps a database type of 1, or a scripts folder already deleted, from
// reaching the next test.
class Utilerias : public ::testing::Test {
protected:
    void SetUp() override { InicializaVariablesGlobales(); }
    void TearDown() override { InicializaVariablesGlobales(); }
};

// The amount is rounded to cents before it is split: 15.999 becomes 16 pesos and 00 cents, not 15
// and 100. "DE" comes before the currency only when the whole part ends in millions, so 1000000
// has it and 1500030.07 does not. The amounts from 3001000000.25 up exceed 2147483647, so the
// whole part cannot be held in a signed 32-bit integer.
TEST_F(Utilerias, ImporteConLetra)
{
    struct Caso { double importe; const char* letras; };
    const Caso casos[] = {
        {0, "CERO PESOS 00/100 M.N."},
        {0.5, "CERO PESOS 50/100 M.N."},
        {16, "DIECISEIS PESOS 00/100 M.N."},
        {21, "VEINTIUN PESOS 00/100 M.N."},
        {11, "ONCE PESOS 00/100 M.N."},
        {45, "CUARENTA Y CINCO PESOS 00/100 M.N."},
        {100, "CIEN PESOS 00/100 M.N."},
        {101, "CIENTO UN PESOS 00/100 M.N."},
        {115, "CIENTO QUINCE PESOS 00/100 M.N."},
        {1000, "UN MIL PESOS 00/100 M.N."},
        {2000, "DOS MIL PESOS 00/100 M.N."},
        {1234.50, "UN MIL DOSCIENTOS TREINTA Y CUATRO PESOS 50/100 M.N."},
        {100100, "CIEN MIL CIEN PESOS 00/100 M.N."},
        {15.999, "DIECISEIS PESOS 00/100 M.N."},
        {1000000, "UN MILLON DE PESOS 00/100 M.N."},
        {2000000, "DOS MILLONES DE PESOS 00/100 M.N."},
        {1500030.07, "UN MILLON QUINIENTOS MIL TREINTA PESOS 07/100 M.N."},
        {2000000000, "DOS MIL MILLONES DE PESOS 00/100 M.N."},
        {3001000000.25, "TRES MIL UN MILLONES DE PESOS 25/100 M.N."},
        {5123456789.99,
         "CINCO MIL CIENTO VEINTITRES MILLONES CUATROCIENTOS CINCUENTA Y SEIS MIL "
         "SETECIENTOS OCHENTA Y NUEVE PESOS 99/100 M.N."},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ImporteConLetra(c.importe, "PESOS", "M.N."), QString(c.letras)) << c.importe;
}

TEST_F(Utilerias, RellenoYCentrado)
{
    // Twenty characters, longer than the widths of 15 and 10 asked below: text that is too long
    // comes back whole, never cut.
    const QString veinte = "12345678901234567890";
    EXPECT_EQ(RellenaDerecha(veinte, 15), veinte);
    EXPECT_EQ(RellenaIzquierda(veinte, 15), veinte);
    EXPECT_EQ(RellenaDerecha("ab", 5), "ab   ");
    EXPECT_EQ(RellenaIzquierdaCon("7", '0', 3), "007");
    // Five blanks are left over for a width of 7: two go to the left and the odd one to the right.
    EXPECT_EQ(Centra("ab", 7), "  ab   ");
    EXPECT_EQ(CentraCon(veinte, '*', 10), veinte);
    EXPECT_EQ(CadenaCaracter('-', 0), "");
    // The repeat count is capped at 255, so a caller asking for 300 gets a shorter line and no
    // error.
    EXPECT_EQ(CadenaCaracter('-', 300).size(), 255);
    // Tabs and line ends are stripped at both ends, while the blank inside the text stays.
    EXPECT_EQ(QuitaEspacios(QString("\t a b \r\n")), "a b");
    EXPECT_EQ(ByteHex(0x0A), "0A");
    EXPECT_EQ(ByteHex(255), "FF");
}

// Only ñ is raised among the letters outside ASCII: the accented ú of "ñandú" stays in lower case.
// A full Unicode upper-casing would break this expectation.
TEST_F(Utilerias, MayusculasConEnie)
{
    EXPECT_EQ(Mayusculas(QString::fromUtf8("piñata ñandú mañana")),
              QString::fromUtf8("PIÑATA ÑANDú MAÑANA"));
}

TEST_F(Utilerias, NombresDeArchivo)
{
    // An empty folder becomes "/", the root, so a caller that means "no folder" has to test for it
    // first. A closing backslash counts as a separator and gets no slash added.
    EXPECT_EQ(AgregaDiagonal(""), "/");
    EXPECT_EQ(AgregaDiagonal("datos"), "datos/");
    EXPECT_EQ(AgregaDiagonal("datos/"), "datos/");
    EXPECT_EQ(AgregaDiagonal("datos\\"), "datos\\");
    EXPECT_EQ(ForzaExtension("logo.bmp", "JPG"), "logo.JPG");
    EXPECT_EQ(ForzaExtension("logo", "JPG"), "logo.JPG");
    // The dot belongs to the folder, not to the file name, so the extension is added at the end
    // instead of replacing "v/logo".
    EXPECT_EQ(ForzaExtension("dir.v/logo", "JPG"), "dir.v/logo.JPG");
    int punto = -1;
    // The position is counted from 1: the last dot of "a.b.txt" has index 3 and is given as 4.
    // That leaves 0 free to mean that there is no extension.
    EXPECT_TRUE(TieneExtension("a.b.txt", punto));
    EXPECT_EQ(punto, 4);
    EXPECT_FALSE(TieneExtension("sin", punto));
    EXPECT_EQ(punto, 0);

    struct Caso { const char* ruta; const char* normal; };
    // A colon in second place is kept as a drive's, as in "C:" and "a:b". A later one turns into a
    // slash, and joins the slash that follows it, so "/a/b:/c" has no double slash. Outer blanks
    // go and backslashes become slashes.
    const Caso rutas[] = {
        {"  C:\\dir:sub  ", "C:/dir/sub"},
        {"/a/b:/c", "/a/b/c"},
        {"a:b", "a:b"},
        {"/x/y:", "/x/y/"},
        {"", ""},
    };
    for (const Caso& c : rutas) {
        QString r = c.ruta;
        NormalizaRuta(r);
        EXPECT_EQ(r, QString(c.normal)) << c.ruta;
    }
}

TEST_F(Utilerias, CodigosDeBarras)
{
    struct Caso { const char* codigo; bool valido; };
    const Caso casos[] = {
        {"7501031311309", true},    // EAN-13
        {"7501031311308", false},
        {"96385074", true},         // EAN-8
        {"9638505", false},         // right digit, too short
        {"036000291452", true},     // UPC-A
        {"10012345678902", true},   // GTIN-14
        {"10012345678903", false},
        {"", false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValidaCodigoBarras(c.codigo), c.valido) << c.codigo;
    // Takes the code without its last digit. Weights 3 and 1 alternate from the right: for
    // 750103131130 the sum is 51, and 9 brings it to 60, the next multiple of ten. For 9638507 the
    // sum is 86, which gives 4.
    EXPECT_EQ(DigitoVerificador("750103131130"), QChar('9'));
    EXPECT_EQ(DigitoVerificador("9638507"), QChar('4'));
}

TEST_F(Utilerias, Redondeos)
{
    // The value is divided by the step, rounded with halves away from zero, and multiplied back:
    // 7.25 / 0.5 is 14.5, which goes to 15 and gives 7.5. A step of zero or less returns the value
    // as it came, so there is no division by zero.
    EXPECT_DOUBLE_EQ(RedondeaMultiplo(7.25, 0.5), 7.5);
    EXPECT_DOUBLE_EQ(RedondeaMultiplo(-7.25, 0.5), -7.5);
    EXPECT_DOUBLE_EQ(RedondeaMultiplo(7.2, 0.5), 7.0);
    EXPECT_DOUBLE_EQ(RedondeaMultiplo(7.25, 0), 7.25);
    EXPECT_DOUBLE_EQ(RedondeaMultiplo(7.25, -1), 7.25);
    EXPECT_DOUBLE_EQ(RedondeaMultiplo(1.02, 0.05), 1.00);
    EXPECT_DOUBLE_EQ(RedondeaMultiplo(1.03, 0.05), 1.05);
    EXPECT_DOUBLE_EQ(RedondeaMultiplo(-1.03, 0.05), -1.05);
    // Here the number of decimals comes first and the value second, the reverse of
    // RedondeaMultiplo's order. Both are numbers, so swapped arguments would still compile.
    EXPECT_DOUBLE_EQ(RedondeaDecimales(2, 2.345), 2.35);
    EXPECT_DOUBLE_EQ(RedondeaDecimales(2, 1.005), 1.01);
    EXPECT_DOUBLE_EQ(RedondeaDecimales(2, -2.345), -2.35);
    EXPECT_DOUBLE_EQ(RedondeaDecimales(0, 12.4), 12);
    // The mask depends on the value: a quantity with a fraction shows three decimals, a whole one
    // shows none.
    EXPECT_EQ(MascaraCantidad(1.5), "#,###0.000");
    EXPECT_EQ(MascaraCantidad(2), "#,##0");
    // The amount is given in cents, 1234.50 as 123450, and a positive one keeps a blank in front.
    EXPECT_EQ(ImporteSinPunto(1234.50), " 123450");
}

// The text always has a point and no group separators or exponent in these cases, and 0.1 shows no
// binary noise. NaN and both infinities have no SQL literal, so they become NULL and the statement
// stays well formed.
TEST_F(Utilerias, NumerosComoTexto)
{
    EXPECT_EQ(NumeroATextoSQL(1234.5), "1234.5");
    EXPECT_EQ(NumeroATextoSQL(-3), "-3");
    EXPECT_EQ(NumeroATextoSQL(0.1), "0.1");
    EXPECT_EQ(NumeroATextoSQL(123456789.12), "123456789.12");
    EXPECT_EQ(NumeroATextoSQL(qQNaN()), "NULL");
    EXPECT_EQ(NumeroATextoSQL(qInf()), "NULL");
    EXPECT_EQ(NumeroATextoSQL(-qInf()), "NULL");
}

TEST_F(Utilerias, QuitaComillasSegunLaBaseDeDatos)
{
    // Each quote mark becomes a blank and then the ends are trimmed. Between b and c that makes
    // three blanks: the closing double quote, the blank already there and the backtick.
    const QString texto = QString::fromUtf8(" \"a\\b\" `c` ");
    gTipoBaseDatos = 0;
    EXPECT_EQ(QuitaComillas(texto), "a\\b   c");
    EXPECT_EQ(QuitaDiagonalInversa("a\\b"), "a\\b");
    // With type 1 the backslash is replaced by a blank as well; with type 0 it is ordinary text
    // and stays. Both helpers read the global at each call, so it must be set before them.
    gTipoBaseDatos = 1;
    EXPECT_EQ(QuitaComillas(texto), "a b   c");
    EXPECT_EQ(QuitaDiagonalInversa("a\\b"), "a b");
    // These two take the database type as an argument: 0 gives its own text here although the
    // global is still 1.
    EXPECT_EQ(PrefijoFormatoFecha(0), "set dateformat ymd ");
    EXPECT_EQ(PrefijoFormatoFecha(1), "");
    EXPECT_EQ(ExpresionFechaSQL(0, "f"), "convert (char (10),f,103)");
    EXPECT_EQ(ExpresionFechaSQL(1, "f"), "date (f)");
}

TEST_F(Utilerias, CodigosATexto)
{
    EXPECT_EQ(CodigosATexto("27,64"), QString(QChar(27)) + QChar(64));
    EXPECT_EQ(CodigosATexto("27 112  0"), QString(QChar(27)) + QChar(112) + QChar(0));
    // A piece that is not a number counts as 0, and a number above 255 keeps its low byte: 300 -
    // 256 = 44. Neither is reported as an error.
    EXPECT_EQ(CodigosATexto("27,x,300"), QString(QChar(27)) + QChar(0) + QChar(44));
    EXPECT_EQ(CodigosATexto(""), "");
    // a drawer's pulse typed with a blank after each comma, or a list with
    // blanks around it, sends the bytes typed: no 0 is made of a blank
    // (ESC p 0 40 0 40 would not open the drawer)
    for (const char* lista : {"27, 112, 0, 40, 40", " 27 112 0 40 40 ", "27 ,112 , 0,40 , 40"})
        EXPECT_EQ(TextoACodigos(CodigosATexto(QString::fromLatin1(lista))), QByteArray("\x1b\x70\x00\x28\x28", 5))
            << lista;
    // an empty piece between two commas is still a 0, as the definitions hold it
    EXPECT_EQ(TextoACodigos(CodigosATexto("27,,64")), QByteArray("\x1b\x00\x40", 3));
    // every byte comes back through the files' code page
    EXPECT_EQ(files::ToWindows1252(CodigosATexto("128,129,250")), QByteArray("\x80\x81\xFA"));
    // what a printer or a drawer receives: the codes typed, 128-159 too
    EXPECT_EQ(TextoACodigos(CodigosATexto("27,112,0,150,140")), QByteArray("\x1b\x70\x00\x96\x8c", 5));
    // All 256 codes go through in a single list, so a code that is dropped, doubled or changed
    // shows up against the byte array built beside it.
    QStringList todos;
    QByteArray bytes;
    for (int c = 0; c < 256; ++c) {
        todos << QString::number(c);
        bytes.append(char(c));
    }
    EXPECT_EQ(TextoACodigos(CodigosATexto(todos.join(','))), bytes);
}

TEST_F(Utilerias, ClavesDelArchivoDeConfiguracion)
{
    // Each byte is written as two hexadecimal digits, so the text is twice as long as the key.
    EXPECT_EQ(CodificaClaveIni("abc"), "2C4C6C");
    EXPECT_EQ(DecodificaClaveIni("2C4C6C"), "abc");
    EXPECT_EQ(DecodificaClaveIni("2C4"), "a");        // odd last character ignored
    EXPECT_EQ(DecodificaClaveIni("2CZZ"), "aa");      // bad pair repeats the previous
    // The ñ checks that a letter outside ASCII survives the round trip too.
    const QString clave = QString::fromUtf8("Contraseña#1");
    EXPECT_EQ(DecodificaClaveIni(CodificaClaveIni(clave)), clave);
    EXPECT_EQ(CodificaClaveIni(""), "");
}

TEST_F(Utilerias, PlantillasDeHuella)
{
    QByteArray plantilla(2048, '\0');
    // The product wraps at 256, which fills the template with varied bytes, the high ones
    // included.
    for (int i = 0; i < plantilla.size(); ++i)
        plantilla[i] = char(i * 7);
    const QByteArray cifrada = CodificaHuella("05", plantilla);
    ASSERT_EQ(cifrada.size(), 2048);
    // Without this check, a routine that returned its input unchanged would pass the round trip
    // below.
    EXPECT_NE(cifrada, plantilla);
    // the scrambling is its own inverse
    EXPECT_EQ(CodificaHuella("05", cifrada), plantilla);
    // The round trip alone would accept any scrambling that undoes itself; the exact bytes pin
    // this one. The last two of the 24 are the "05" passed as first argument.
    EXPECT_EQ(CodificaHuella("05", QByteArray(2048, '\0')).left(24),
              QByteArray("RODURAROROZED-RAVODEZA05"));
}

TEST_F(Utilerias, Validaciones)
{
    QString mensaje;
    // The checks run in order: empty, then length, then characters. "ABCD-00101AB1" has 13
    // characters, so it passes the length and fails on the dash. Lower case and "&" are accepted.
    EXPECT_FALSE(ValidaRFC("", mensaje));
    EXPECT_EQ(mensaje, "Se requiere RFC de 12 o 13 caracteres");
    EXPECT_FALSE(ValidaRFC("ABC", mensaje));
    EXPECT_EQ(mensaje, "Longitud RFC debe ser de 12 o 13");
    EXPECT_FALSE(ValidaRFC("ABCD-00101AB1", mensaje));
    EXPECT_EQ(mensaje, "RFC debe contener solo numeros o letras");
    EXPECT_TRUE(ValidaRFC("abc&800101ab1", mensaje));
    EXPECT_TRUE(ValidaRFC("ABC800101AB1", mensaje));
    EXPECT_EQ(mensaje, "RFC debe contener solo numeros o letras");   // never cleared

    // A successful check leaves the old message, so it is emptied by hand; otherwise the text of
    // the RFC checks would still be there. Callers must go by the returned value, not by the
    // message.
    mensaje.clear();
    EXPECT_TRUE(ValidaCodigoDefinicionCategoria("", mensaje));
    EXPECT_TRUE(ValidaCodigoDefinicionCategoria("16AZ", mensaje));
    EXPECT_FALSE(ValidaCodigoDefinicionCategoria("7", mensaje));
    EXPECT_TRUE(mensaje.startsWith("Codigo de definicion de categoría"));
    EXPECT_TRUE(ValidaCodigoCategoria("A_09", mensaje));
    EXPECT_FALSE(ValidaCodigoCategoria("a", mensaje));
    EXPECT_EQ(mensaje, QString::fromUtf8(
                           "Codigo de categoría solo permite usar letras, numeros y el guion_bajo"));
    // The ends are trimmed first, then each character other than a letter or digit of ASCII
    // becomes an underscore: the dash, the inner blank and the ñ give one each.
    EXPECT_EQ(TextoAIdentificador(QString::fromUtf8(" a-b ñ1 ")), "A_B__1");
}

TEST_F(Utilerias, ExtraeCampoYToken)
{
    // Fields are counted from 1 and come back trimmed. When the separator does not appear, the
    // whole text is field 1.
    EXPECT_EQ(ExtraeCampo("001 Sucursal Centro", " ", 1), "001");
    EXPECT_EQ(ExtraeCampo("001 Sucursal Centro", " ", 3), "Centro");
    EXPECT_EQ(ExtraeCampo("  001  ", ",", 1), "001");

    // The piece is cut from the front and the rest is updated in place. A text starting with "@"
    // is the exception: the piece is the whole text, while the rest still moves past the first
    // comma.
    struct Caso { const char* resto; const char* pieza; const char* queda; };
    const Caso casos[] = {
        {"a,b", "a", "b"},
        {",b", "", "b"},
        {"abc", "abc", ""},
        {"@.Precio,12,#", "@.Precio,12,#", "12,#"},
        {"", "", ""},
    };
    for (const Caso& c : casos) {
        // Starts with other text, so a piece expected to be empty proves that the output is really
        // written.
        QString pieza = "x";
        QString resto = c.resto;
        ExtraeToken(pieza, resto, ',');
        EXPECT_EQ(pieza, QString(c.pieza)) << c.resto;
        EXPECT_EQ(resto, QString(c.queda)) << c.resto;
    }
}

TEST_F(Utilerias, SeparaLineaFormato)
{
    // A line holds row, column, section, field, length and format. The format is everything after
    // the length, since "$#,##0.00" has a comma of its own, and numero is that format read as a
    // number, or 0. Without a length the field's own is used: "Fecha" gives 5. A row that is not a
    // number leaves row, column and length at 0, but section and field are still read.
    struct Caso {
        const char* linea;
        int renglon, columna;
        const char* seccion;
        const char* campo;
        int longitud;
        const char* formato;
        int numero;
    };
    const Caso casos[] = {
        {"5,10,D,@.Precio_con_impuesto_articulo,12,$#,##0.00", 5, 10, "D",
         "@.Precio_con_impuesto_articulo,12,$#,##0.00", 12, "$#,##0.00", 0},
        {"1,5,T,TOTAL,10", 1, 5, "T", "TOTAL", 10, "", 0},
        {"3,0,", 3, 0, "", "", 0, "", 0},
        {"7,1,D,@.Descripcion,30,31", 7, 1, "D", "@.Descripcion,30,31", 30, "31", 31},
        {"2,4,E,Fecha", 2, 4, "E", "Fecha", 5, "", 0},
        {"1,2,E,@.Fecha,10,dd/mm/yy&resto", 1, 2, "E", "@.Fecha,10,dd/mm/yy&resto", 10,
         "dd/mm/yy", 0},
        {"x,4,E,Fecha", 0, 0, "E", "Fecha", 0, "", 0},
    };
    for (const Caso& c : casos) {
        QString linea = c.linea, campo, seccion, formato;
        // No case expects -1, so an output that the call leaves unwritten fails its comparison.
        int numero = -1, longitud = -1, columna = -1, renglon = -1;
        SeparaLineaFormato(linea, campo, numero, longitud, seccion, columna, renglon, formato);
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(renglon, c.renglon);
        EXPECT_EQ(columna, c.columna);
        EXPECT_EQ(seccion, QString(c.seccion));
        EXPECT_EQ(campo, QString(c.campo));
        EXPECT_EQ(longitud, c.longitud);
        EXPECT_EQ(formato, QString(c.formato));
        EXPECT_EQ(numero, c.numero);
        // consumed up to the '&' of the format
        EXPECT_EQ(linea, QString(c.linea).contains('&') ? "resto" : "");
    }
}

TEST_F(Utilerias, FechasConMesEnEspanol)
{
    // Day, month, hour, minute and second are all different and below ten, so both a swapped part
    // and a lost leading zero show.
    const QDateTime f(QDate(2024, 1, 5), QTime(9, 7, 3));
    // "mm" is the month in a date but the minutes once an hour precedes it, while "nn" is always
    // used for minutes. Month names are in Spanish whatever the system's language.
    EXPECT_EQ(FormateaFechaHora("dd mmm yyyy hh:mm:ss", f), "05 Ene 2024 09:07:03");
    EXPECT_EQ(FormateaFechaHora("ddmmmyyyy", f), "05Ene2024");
    EXPECT_EQ(FormateaFechaHora("yyyy/mm/dd hh:nn", f), "2024/01/05 09:07");
    EXPECT_EQ(FormateaFechaHora("mmmm yyyy", f), "Enero 2024");
    EXPECT_EQ(NombreMesCorto(12), "Dic");
    // A month outside 1 to 12, as 0 here, gives an empty name instead of reading outside the
    // table.
    EXPECT_EQ(NombreMesCorto(0), "");
    EXPECT_EQ(NombreMes(9), "Septiembre");
}

// The report masks: number masks with group separators and optional
// digits, date-time masks with minutes after an hour and a three-letter year.
TEST_F(Utilerias, MascarasDeReportes)
{
    struct CasoNumero {
        const char* mascara;
        double valor;
        const char* texto;
    };
    // The value is rounded to the mask's decimals, and a comma anywhere groups by thousands:
    // "#,#0.00" writes 1234.5 as 1,234.50. Unused "#" places add no padding.
    const CasoNumero numeros[] = {
        {"##,###,##0.00", 1234567.891, "1,234,567.89"},
        {"##,###,##0.00", 0.5, "0.50"},
        {"##,###,##0.00", -70, "-70.00"},
        {"##,###,##0", 62, "62"},
        {"###,###,##.00", 1500, "1,500.00"},
        {"###,###,##.00", 0.25, ".25"},          // no leading zero
        {"###,###,##0.00", 0.25, "0.25"},
        {"#,#0.00", 1234.5, "1,234.50"},
        {"#,#0.00", 0, "0.00"},
        {"#,##0.00", -1234.5, "-1,234.50"},
    };
    for (const CasoNumero& c : numeros)
        EXPECT_EQ(FormateaNumero(c.mascara, c.valor), QString(c.texto)) << c.mascara << " " << c.valor;

    const QDateTime f(QDate(2024, 3, 5), QTime(7, 4, 9));
    struct CasoFecha {
        const char* mascara;
        const char* texto;
    };
    // In the first mask "mm" is still the month, because it comes before the hour. A year of three
    // letters is written with four digits.
    const CasoFecha fechas[] = {
        {"dd/mm/yyyy hh:nn:ss", "05/03/2024 07:04:09"},
        {"hh:mm", "07:04"},
        {"dd mmm yyy hh:mm", "05 Mar 2024 07:04"},
        {"dd mmm yyyy hh:mm", "05 Mar 2024 07:04"},
    };
    for (const CasoFecha& c : fechas)
        EXPECT_EQ(FormateaFechaHora(c.mascara, f), QString(c.texto)) << c.mascara;
}

TEST_F(Utilerias, EscrituraDeArchivosDeImpresion)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QString error;
    bool ok = true;
    int lineas = 0;
    // The count goes 1 for "Año", nothing for the blank text, 3 for the pieces of "abcdefghij" at
    // width 4, and 2 for the empty lines: 6. "fin" is written without a line end, so it is not
    // counted. The last piece, "ij", is centred in its four places after the margin of 2.
    EscribeLinea(buffer, QString::fromUtf8("Año"), true, error, ok, lineas);
    EscribeLineaNoVacia(buffer, "   ", true, error, ok, lineas);
    EscribeTextoAjustado(buffer, "  abcdefghij  ", 2, 4, true, true, error, ok, lineas);
    EscribeLineasVacias(buffer, 2, lineas, error, ok);
    EscribeLinea(buffer, "fin", false, error, ok, lineas);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lineas, 6);
    EXPECT_EQ(buffer.data(), QByteArray("A\xF1o\r\n  abcd\r\n  efgh\r\n   ij \r\n\r\n\r\nfin"));

    QTemporaryDir dir;
    QFile soloLectura(dir.filePath("x.txt"));
    // Opened for writing first only to create the file. Reopened as read-only, it refuses the
    // write, which must clear ok, fill the error and leave the count at 0.
    ASSERT_TRUE(soloLectura.open(QIODevice::WriteOnly));
    soloLectura.close();
    ASSERT_TRUE(soloLectura.open(QIODevice::ReadOnly));
    lineas = 0;
    EscribeLinea(soloLectura, "a", true, error, ok, lineas);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(lineas, 0);
}

TEST_F(Utilerias, TextoDelPagare)
{
    QTemporaryDir dir;
    gDirectorioScripts = dir.path() + "/";
    TTextoPagare pagare;
    EXPECT_FALSE(LeeTextoPagare("TC", pagare));
    EXPECT_EQ(pagare.LineasPie, 0);

    QString texto;
    // Every line but the empty 16th is longer than 40 characters ("Linea 1 " and 40 x make 48), so
    // the cut to 40 is visible.
    for (int i = 1; i <= 18; ++i)
        texto += (i == 16 ? QString() : QString("Linea %1 ").arg(i) + QString(40, 'x')) + "\r\n";
    ASSERT_TRUE(files::WriteText(dir.filePath("PAGARE_TC.txt"), texto));
    // The blanks around the code are dropped before the file name is built from it. Lines are
    // stored from index 0, so the empty 16th is Lineas[15].
    EXPECT_TRUE(LeeTextoPagare(" TC ", pagare));
    EXPECT_EQ(pagare.Lineas[0].size(), 40);
    EXPECT_TRUE(pagare.Lineas[0].startsWith("Linea 1 x"));
    EXPECT_TRUE(pagare.Lineas[15].isEmpty());
    EXPECT_TRUE(pagare.Lineas[16].startsWith("Linea 17"));
    EXPECT_EQ(pagare.LineasPie, 2);

    // a scripts folder deep enough that the name passes 67 characters
    const QString hondo = dir.filePath(QString(40, 'c') + "/" + QString(30, 'd') + "/");
    ASSERT_TRUE(QDir().mkpath(hondo));
    ASSERT_TRUE(files::WriteText(hondo + "PAGARE_TARJETA.txt", "PAGARE HONDO\r\n\r\n\r\n"));
    gDirectorioScripts = hondo;
    // The two subfolders and the file name alone take 90 characters, so the condition holds
    // wherever the temporary folder is.
    ASSERT_GT((hondo + "PAGARE_TARJETA.txt").size(), 67);
    // The structure still holds the 18 lines read before, so this also shows that a new read
    // replaces the first line and the foot count.
    EXPECT_TRUE(LeeTextoPagare("TARJETA", pagare));
    EXPECT_EQ(pagare.Lineas[0], "PAGARE HONDO");
    EXPECT_EQ(pagare.LineasPie, 1);
}

TEST_F(Utilerias, BuscaEnCombo)
{
    QComboBox combo;
    combo.addItems({"001 Centro", "002 Norte", "003 Sur"});
    combo.setCurrentIndex(0);
    // The text is compared with the first 3 characters of each item, and the index of the match is
    // returned.
    EXPECT_EQ(BuscaEnCombo(&combo, "002", 3), 1);
    EXPECT_EQ(BuscaEnCombo(&combo, " 002 ", 3), 1);   // the current item first
    EXPECT_EQ(BuscaEnCombo(&combo, "009", 3), -1);
    // The search moves the combo's selection. After a miss it stays on the last item, index 2, so
    // a caller that needs the former choice has to put it back.
    EXPECT_EQ(combo.currentIndex(), 2);
}

TEST_F(Utilerias, SinMarcadoVPNNiClavesEnLaLineaDeComandos)
{
    QString error;
    // An empty connection name means there is nothing to dial: it succeeds with no error. With a
    // name it fails, and the error must not repeat the password.
    EXPECT_TRUE(ConectaRAS("", "u", "p", &error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(ConectaRAS("Matriz", "usuario", "secreta", &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8("no está disponible"))) << error.toStdString();
    EXPECT_FALSE(error.contains("secreta"));
    EXPECT_TRUE(gConexionVPNActiva.isEmpty());
    // Set by hand because no connection succeeds here, and DesconectaRAS needs an active name to
    // clear.
    gConexionVPNActiva = "Matriz";
    DesconectaRAS("Matriz");
    EXPECT_TRUE(gConexionVPNActiva.isEmpty());
}

TEST_F(Utilerias, CadenaDeConexionDeOtraSucursal)
{
    // The other branch's text (with its password) never replaces this
    // branch's own connection text.
    gCadenaConexion = "propia";
    gTipoBaseDatos = 0;
    EXPECT_EQ(ArmaCadenaConexion("srv", "db", "SQLOLEDB.1", "sa", "x"),
              "Provider=SQLOLEDB.1;Persist Security Info=true;Data Source=srv;"
              "User ID=sa;Password=x;Initial Catalog=db");
    // With type 1 and no user, integrated security takes the place of the user and password, and
    // the database name is left out of the text.
    gTipoBaseDatos = 1;
    EXPECT_EQ(ArmaCadenaConexion("srv", "db", "MSDASQL.1", "", ""),
              "Provider=MSDASQL.1;Persist Security Info=true;Integrated Security=SSPI;"
              "Data Source=srv");
    EXPECT_EQ(gCadenaConexion, "propia");
}

} // namespace
