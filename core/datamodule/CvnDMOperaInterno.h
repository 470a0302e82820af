#pragma once
// What the CvnDMOpera*.cpp slices share among themselves; no other unit
// includes it. Defined in CvnDMOpera.cpp.
#include <QString>

namespace data {
class Connection;
class DataSet;
class Field;
class Query;
} // namespace data

namespace dmopera {

inline const QString kSinConexion = QStringLiteral("Sin conexión a la base de datos");

// Connection element 0 of DMComun, or nullptr without the module.
data::Connection* ConexionPrincipal();

// A failing statement as AbreConsulta logs it.
void RegistraError(const QString& error, const QString& sql);
// The error text, or "no connection" when the driver gave none.
QString ErrorDe(const QString& texto);

// A field of DMComun->DataGenerales (nullptr when it is not loaded).
const data::Field* CampoGenerales(const char* campo);
QString TextoGenerales(const char* campo);

enum class Aviso { Ninguno, Muestra, MuestraYRegistra };

// Reopens q on connection element 0. A database error is shown (and logged
// with its statement) as aviso says, and left in *texto.
bool AbreBusqueda(data::Query& q, const QString& sql, Aviso aviso, QString* texto = nullptr);
// AbreBusqueda on the rows of tabla whose column llave is codigo, ordered by llave.
bool AbrePorClave(data::Query& q, const char* tabla, const char* llave, const QString& codigo,
                  Aviso aviso, QString* texto = nullptr);

inline bool Vacio(const QString& texto)
{
    return texto.trimmed().isEmpty();
}

inline bool EsSi(const QString& texto)
{
    return texto.trimmed() == QLatin1String("S");
}

QString Texto(const data::DataSet& ds, const char* campo);

// The stock and article calculated fields re-run look-ups for every row and
// reopen DataExistencias; resolving a code needs neither, and must leave
// DataExistencias on the row it found.
class SinCamposCalculados {
public:
    SinCamposCalculados();
    ~SinCamposCalculados();
    SinCamposCalculados(const SinCamposCalculados&) = delete;
    SinCamposCalculados& operator=(const SinCamposCalculados&) = delete;

private:
    bool previo_;
};

} // namespace dmopera
