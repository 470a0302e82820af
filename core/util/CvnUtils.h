#pragma once
// General utilities shared by every program: rounding, amounts in words,
// numbers and dates for SQL, check digits, code validation, print-file
// writing, outside programs, password scrambling, the document-format parser.
#include <QByteArray>
#include <QObject>
#include <QString>

class QColor;
class QComboBox;
class QDateTime;
class QIODevice;
class QLabel;
class QWidget;

// --- passwords of the configuration file and the branch table -------------
QString CodificaClaveIni(const QString& texto);
QString DecodificaClaveIni(const QString& texto);

// --- code validation (message set only on failure) --------------------------
bool ValidaCodigoDefinicionCategoria(const QString& codigo, QString& mensaje);
bool ValidaCodigoCategoria(const QString& codigo, QString& mensaje);
bool ValidaRFC(const QString& rfc, QString& mensaje);
bool ValidaCodigoBarras(const QString& codigo);
QChar DigitoVerificador(const QString& digitos);

// --- forms --------------------------------------------------------------------
// Top-level window whose object name is nombre, or nullptr.
QObject* BuscaForma(const QString& nombre);
void MuestraForma(QObject* forma);
// Shows the open form of that name, or creates one of class T.
template <class T>
T* AbreForma(const QString& nombre)
{
    if (T* forma = qobject_cast<T*>(BuscaForma(nombre))) {
        MuestraForma(forma);
        return forma;
    }
    T* forma = new T(nullptr);
    forma->setObjectName(nombre);
    MuestraForma(forma);
    return forma;
}
// First top-level window whose upper-cased title contains texto, or nullptr.
QWidget* BuscaVentana(const QString& texto);
// Index of the item whose first longitud characters (trimmed) equal the
// trimmed key; the scan leaves each item selected in turn. -1 when none.
int BuscaEnCombo(QComboBox* combo, const QString& clave, int longitud);
void CargaImagen(QLabel* imagen, const QString& archivo);

// --- numbers --------------------------------------------------------------------
// The two rules most callers name (redondeo::Decimales and Multiplo, CvnRedondeo.h).
double RedondeaDecimales(int decimales, double valor);
double RedondeaMultiplo(double valor, double paso);
QString MascaraCantidad(double valor);
QString ImporteConLetra(double importe, const QString& moneda, const QString& sufijo);
QString QuitaSeparadorMiles(const QString& texto);
QString ImporteSinPunto(double importe);
double TextoANumero(const QString& texto);
// Always with a point as decimal separator, for SQL literals.
QString NumeroATextoSQL(double valor);

// --- texts for SQL (dialect: 0 SQL Server, 1 MySQL; TipoBase() when implicit).
// The date prefixes and the date of a column forward to data::dialect.
QString QuitaComillas(const QString& texto);
QString QuitaDiagonalInversa(const QString& texto);
QString AjustaSeparadorFecha(const QString& texto);
QString PrefijoFormatoFecha(int dialecto);
QString PrefijoFormatoFechaDMY(int dialecto);
QString ExpresionFechaSQL(int dialecto, const QString& columna);
QString TextoAIdentificador(const QString& texto);
QString CodigosATexto(const QString& lista);
QString QuitaCaracteres(const QString& texto, const QString& conjunto, QChar reemplazo);

// --- dates --------------------------------------------------------------------
QString NombreMesCorto(int mes);   // "Ene" ... "Dic", empty outside 1-12
QString NombreMes(int mes);        // "Enero" ... "Diciembre"
// Formats with the program's date masks ("dd mmm yyyy hh:mm:ss"): d, dd, m,
// mm, mmm, mmmm, yy, yyyy, h, hh, n, nn, s, ss, zzz; "mm" right after an hour
// means minutes; text between quotes is copied.
QString FormateaFechaHora(const QString& formato, const QDateTime& valor);

// --- paths and files ----------------------------------------------------------
// Trims; "\" becomes "/"; a ':' after the 2nd character becomes "/" (or is
// dropped when a separator already follows it).
void NormalizaRuta(QString& ruta);
bool RenombraArchivo(const QString& anterior, const QString& nuevo);

// Print files: Windows-1252 text with CR LF line ends.
void EscribeLinea(QIODevice& archivo, const QString& texto, bool finLinea, QString& error,
                  bool& ok, int& contador);
void EscribeLineaNoVacia(QIODevice& archivo, const QString& texto, bool finLinea, QString& error,
                         bool& ok, int& contador);
void EscribeTextoAjustado(QIODevice& archivo, const QString& texto, int sangria, int ancho,
                          bool centra, bool finLinea, QString& error, bool& ok, int& contador);
void EscribeLineasVacias(QIODevice& archivo, int cuantas, int& contador, const QString& error,
                         bool& ok);
void MarcaInicioTexto();
void MarcaFinTexto();

// Promissory-note text of a tender: gDirectorioScripts + "PAGARE_" + code + ".txt".
struct TTextoPagare {
    QString Lineas[17];
    int LineasPie = 0;   // non-empty lines among 15-17, at least 1
};
bool LeeTextoPagare(const QString& codigo, TTextoPagare& pagare);

// --- outside programs ---------------------------------------------------------
bool EjecutaProceso(const QString& lineaComando, bool espera, QString& error);
bool EjecutaYEspera(const QString& programa, const QString& parametros);
// Dial-up: no dialler on this system. ConectaRAS gives false and the reason.
bool ConectaRAS(const QString& entrada, const QString& usuario, const QString& clave,
                QString* error = nullptr);
void DesconectaRAS(const QString& entrada);
// On-screen keyboard, fingerprint and mail components: not available here.
QString RutaTecladoTouchIt();
void MuestraTecladoTouchIt();
void RegistraComponenteHuella();
void RegistraComponenteCorreo();

// --- connection to another branch ---------------------------------------------
// The connection text of another branch's database (with its user and password
// parts). It is handed back to the caller for that one connection and never
// stored in gCadenaConexion, which keeps this branch's own text. On the MySQL
// kind the database is not part of the text: give it when opening.
[[nodiscard]] QString ArmaCadenaConexion(const QString& servidor, const QString& baseDatos,
                                         const QString& proveedor, const QString& usuario,
                                         const QString& clave);

// --- fingerprint templates (2048 bytes) ---------------------------------------
QByteArray CodificaHuella(const QString& claveUsuario, const QByteArray& plantilla);
QByteArray DecodificaHuella(const QString& claveUsuario, const QByteArray& plantilla);
QString NombreDedo(int dedo);

// --- document formats and combo texts -----------------------------------------
QColor ColorPorLetra(const QString& letra, const QColor& porDefecto);
QString ExtraeCampo(const QString& texto, const QString& separador, int n);
void ExtraeToken(QString& pieza, QString& resto, QChar separador);
// One line "row,column,section,field,length&format" (the line is consumed).
void SeparaLineaFormato(QString& linea, QString& campo, int& numero, int& longitud,
                        QString& seccion, int& columna, int& renglon, QString& formato);
