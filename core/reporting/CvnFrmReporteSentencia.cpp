/*
 * Turns the report's templates and the chosen parameters into SQL and heading texts. ArmaSentencia
 * joins the select, the part from DesdeDonde and the tail; DesdeDonde adds the conditions whose
 * flag Bandera finds set, and Valores puts SQL values in place of the :name marks. Textos does the
 * like for headings, and SentenciaFaltantes builds a second query over dates and branches.
 * ArmaSentencia stores the chosen movement types in FTiposElegidos, which Bandera and Valores
 * read, so it has to run before anything that depends on them.
 */
#include "core/reporting/CvnFrmReporte.h"
#include "core/reporting/CvnDisenoReporte.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

#include "core/search/CvnCatUtilerias.h"
#include "core/search/CvnRejillaTiposMovimiento.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/util/TPString.h"
#include "platform/data/Dialect.h"
#include "platform/data/Sql.h"
#include "core/reporting/CvnDMReporte.h"
#include "core/reporting/CvnPiezasReporte.h"

// Quoted codes go into SQL, plain ones into headings. FTipos has to exist, so callers check the
// parameter or use a field that belongs to it.
QString TfrmRepBase::CodigosElegidos(bool comillas)
{
    return FTipos->CodigosElegidos(comillas);
}

QString TfrmRepBase::ArmaSentencia(QString& desdeDonde)
{
    const reportes::TSentencia& s = Diseno().sentencia;
    // Refreshed before the custom builder or DesdeDonde runs, because both may reach the types
    // through Bandera and Valores. A report without that parameter gets an empty string, which
    // clears an earlier choice.
    FTiposElegidos = Usa(reportes::TParametro::TiposMovimiento) ? CodigosElegidos(true) : QString();
    // A report with its own builder takes over completely and has to set desdeDonde itself.
    if (Diseno().armaSentencia)
        return Diseno().armaSentencia(*this, desdeDonde);
    // Handed back to the caller as well, so that SentenciaFaltantes can run over the same rows. It
    // is set even when the select turns out empty.
    desdeDonde = DesdeDonde(s.desde, s.condiciones);
    const QString select = data::dialect::Pick(TipoBase(), s.select.sqlServer, s.select.mySql);
    // An empty template for the current database gives an empty statement, not a partial one.
    if (select.isEmpty())
        return {};
    // desdeDonde already went through Valores and is not passed again; only the select and the
    // tail still hold marks.
    return data::dialect::DatePrefix(TipoBase()) + Valores(select) + desdeDonde + Valores(s.cola);
}

// The pieces are joined with nothing between them, so each condition has to bring its own blanks
// and its joining AND.
QString TfrmRepBase::DesdeDonde(const QString& desde, const QList<reportes::TCondicion>& condiciones) const
{
    QString sql = Valores(desde);
    for (const reportes::TCondicion& c : condiciones)
        if (Bandera(c.si))
            sql += Valores(c.sql);
    return sql;
}

// Tells whether a named condition applies. The report's own hook is asked first, then the built-in
// names, and last a check box with that object name; a name that matches nothing is false. An
// empty name is a condition without a switch and is true.
bool TfrmRepBase::Bandera(const QString& nombre) const
{
    if (nombre.isEmpty())
        return true;
    bool si = false;
    // The hook returns whether it knows the name and puts the answer in si, so a known name can
    // still be false.
    if (FTabla.bandera && FTabla.bandera(*this, nombre, si))
        return si;
    // Usa is tested first, since the box is only touched for reports with a branch range.
    if (nombre == QLatin1String("sucursales"))
        return Usa(reportes::TParametro::Sucursales) && !cbxTodosSucursal->isChecked();
    if (nombre == QLatin1String("empleados"))
        return cbxTodosEmpleados && !cbxTodosEmpleados->isChecked();
    if (nombre == QLatin1String("funciones"))
        return cbxTodosFunciones && !cbxTodosFunciones->isChecked();
    // Index 0 is the entry for no filter, and an entry without a code does not filter either.
    if (nombre == QLatin1String("forma_pago"))
        return cmbFormaPago && cmbFormaPago->currentIndex() > 0 &&
               !CodigoCombo(*cmbFormaPago).isEmpty();
    if (nombre == QLatin1String("tipos"))
        return !FTiposElegidos.isEmpty();
    if (nombre == QLatin1String("articulos"))
        return cbxTodosArticulos && !cbxTodosArticulos->isChecked();
    if (nombre == QLatin1String("impuestos"))
        return cbxTodosImpuesto && !cbxTodosImpuesto->isChecked();
    if (nombre == QLatin1String("clasificacion"))
        return cbxTodoClasificacion && !cbxTodoClasificacion->isChecked();
    if (nombre == QLatin1String("departamentos"))
        return cbxTodoDepto && !cbxTodoDepto->isChecked();
    // This lets a template name a box directly, as CodigoConBarras does with
    // cbxDesglosarAtributos.
    const auto* caja = nombre.isEmpty() ? nullptr : findChild<QCheckBox*>(nombre);
    return caja && caja->isChecked();
}

namespace {

// The value of a :name, already SQL; false for a name it does not know.
bool ValorSql(const TfrmRepBase& f, const QString& nombre, const QString& tipos, QString& sql)
{
    // Without a branch range there is a single combo, so sucursal_ini and sucursal_fin both take
    // its code and a range condition narrows to that branch. A name whose control the report lacks
    // falls through to false.
    const bool una = !f.Usa(reportes::TParametro::Sucursales);
    // desde and hasta are quoted with their time, dia_desde and dia_hasta as dates alone.
    if (nombre == QLatin1String("desde"))
        sql = data::Quote(f.FFechaInicial);
    else if (nombre == QLatin1String("hasta"))
        sql = data::Quote(f.FFechaFinal);
    else if (nombre == QLatin1String("dia_desde"))
        sql = data::Quote(f.FFechaInicial.date());
    else if (nombre == QLatin1String("dia_hasta"))
        sql = data::Quote(f.FFechaFinal.date());
    else if (nombre == QLatin1String("sucursal_ini") || (una && nombre == QLatin1String("sucursal_fin")))
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbSucursalIni));
    else if (nombre == QLatin1String("sucursal_fin"))
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbSucursalFin));
    else if (nombre == QLatin1String("empleado_ini") && f.cmbEmpleadoIni)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbEmpleadoIni));
    else if (nombre == QLatin1String("empleado_fin") && f.cmbEmpleadoFin)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbEmpleadoFin));
    // numbers: a key that is not a number reads as 0
    else if (nombre == QLatin1String("funcion_ini") && f.cmbFuncionIni)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbFuncionIni).toInt());
    else if (nombre == QLatin1String("funcion_fin") && f.cmbFuncionFin)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbFuncionFin).toInt());
    else if (nombre == QLatin1String("forma_pago") && f.cmbFormaPago)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbFormaPago));
    else if (nombre == QLatin1String("tipos"))
        sql = tipos;   // quoted one by one by TDMReporte::CodigosSeleccionados
    else if (nombre == QLatin1String("articulo_ini") && f.edtArtIni)
        sql = data::Quote(TfrmRepBase::CodigoArticulo(*f.edtArtIni));
    else if (nombre == QLatin1String("articulo_fin") && f.edtArtFin)
        sql = data::Quote(TfrmRepBase::CodigoArticulo(*f.edtArtFin));
    else if (nombre == QLatin1String("depto_ini") && f.cmbDeptoIni)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbDeptoIni));
    else if (nombre == QLatin1String("depto_fin") && f.cmbDeptoFin)
        sql = data::Quote(TfrmRepBase::CodigoCombo(*f.cmbDeptoFin));
    else if (nombre == QLatin1String("impuesto_neto"))
        sql = reportes::TerminosImpuesto().neto;
    else if (nombre == QLatin1String("impuesto_total"))
        sql = reportes::TerminosImpuesto().total;
    else
        return false;
    return true;
}

// What may start a name. Digits are accepted only after the first character, so in 10:30 the colon
// opens no mark.
bool EsLetra(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

} // namespace

// Replaces each known :name outside quotes by its SQL value. In "f >= :desde AND t = ':desde'" the
// first mark is replaced and the second stays as text. A doubled quote inside a literal flips
// enLiteral twice and so does not end it.
QString TfrmRepBase::Valores(const QString& plantilla) const
{
    QString r;
    bool enLiteral = false;
    for (qsizetype i = 0; i < plantilla.size(); ++i) {
        const QChar c = plantilla[i];
        if (c == QLatin1Char('\'')) {
            enLiteral = !enLiteral;
        } else if (!enLiteral && c == QLatin1Char(':') && i + 1 < plantilla.size() &&
                   EsLetra(plantilla[i + 1])) {
            // The name runs to the first character that is no letter, digit or underscore: in
            // ":desde)" fin stops at the parenthesis.
            qsizetype fin = i + 1;
            while (fin < plantilla.size() && (EsLetra(plantilla[fin]) || plantilla[fin].isDigit()))
                ++fin;
            QString sql;
            const QString nombre = plantilla.mid(i + 1, fin - i - 1);
            // The report's hook goes first, so it can give a built-in name another value.
            if ((FTabla.valor && FTabla.valor(*this, nombre, sql)) ||
                ValorSql(*this, nombre, FTiposElegidos, sql)) {
                r += sql;
                // The loop's own increment then lands on fin. The inserted value is not scanned,
                // so a colon or quote inside it has no effect here.
                i = fin - 1;
                continue;
            }
        }
        // For an unknown name only the colon is copied here; its letters follow in the next
        // rounds, and the mark stays as written.
        r += c;
    }
    return r;
}

// Fills the fields of a heading. A field whose name is unknown, or whose control the report lacks,
// becomes empty text.
QString TfrmRepBase::Textos(const QString& plantilla)
{
    return reportes::Rellena(plantilla, [this](const QString& campo) -> QString {
        // Only the first colon separates name and format, so "desde:dd/MM/yyyy HH:mm" keeps the
        // colon of its time format.
        const qsizetype dosPuntos = campo.indexOf(QLatin1Char(':'));
        const QString nombre = dosPuntos < 0 ? campo : campo.left(dosPuntos);
        const QString formato = dosPuntos < 0 ? QString() : campo.mid(dosPuntos + 1);
        QString propio;
        // Only the first table that has a hook is asked, the design before FTabla; the break keeps
        // the second from being tried when the first does not know the field. The hook gets the
        // whole field, format included.
        for (const reportes::TTablaReporte* t : {&Diseno(), &FTabla})
            if (t->campoEncabezado) {
                if (t->campoEncabezado(*this, campo, propio))
                    return propio;
                break;
            }
        auto fecha = [&](const QDateTime& valor) {
            if (formato == QLatin1String("abreviada")) {
                QString texto;
                FechaMesAbreviado(QString(), " ", valor.date(), texto);
                return texto;
            }
            return FormateaFechaHora(formato, valor);
        };
        if (nombre == QLatin1String("desde"))
            return fecha(FFechaInicial);
        if (nombre == QLatin1String("hasta"))
            return fecha(FFechaFinal);
        // These two come from the date edits at midnight, not from the stored period that desde
        // and hasta use.
        if (nombre == QLatin1String("fecha_ini"))
            return fecha(QDateTime(dtpFechaIni->date(), QTime(0, 0)));
        if (nombre == QLatin1String("fecha_fin"))
            return fecha(QDateTime(dtpFechaFin->date(), QTime(0, 0)));
        if (nombre == QLatin1String("sucursal"))
            return QuitaEspacios(cmbSucursalIni->currentText());
        if (nombre == QLatin1String("sucursal_combo"))
            return cmbSucursalIni->currentText();
        if (nombre == QLatin1String("sucursales")) {
            const QString ini = QuitaEspacios(cmbSucursalIni->currentText());
            const QString fin = QuitaEspacios(cmbSucursalFin->currentText());
            // A range of one branch shows its name once; otherwise both ends are joined with "a".
            return ini == fin ? ini : ini + " a " + fin;
        }
        if (nombre == QLatin1String("tipos")) {
            QString tipos;
            // "Todos" only over every row it selects
            if (FTipos->TodosElegidos())
                TDMReporte::TextoTodosMovimientos(tipos);
            else
                tipos = CodigosElegidos(false);
            return tipos;
        }
        if (nombre == QLatin1String("empleado_ini") && cmbEmpleadoIni)
            return CodigoCombo(*cmbEmpleadoIni);
        if (nombre == QLatin1String("empleado_fin") && cmbEmpleadoFin)
            return CodigoCombo(*cmbEmpleadoFin);
        if (nombre == QLatin1String("funcion_ini") && cmbFuncionIni)
            return CodigoCombo(*cmbFuncionIni);
        if (nombre == QLatin1String("funcion_fin") && cmbFuncionFin)
            return CodigoCombo(*cmbFuncionFin);
        if (nombre == QLatin1String("impuestos") && cbxTodosImpuesto) {
            if (cbxTodosImpuesto->isChecked())
                return QStringLiteral("Todos");
            // Different ends show codes only, as in "1 al 3"; equal ends show the full text of the
            // entry.
            if (cmbImpuestoIni->currentText() != cmbImpuestoFin->currentText())
                return CodigoCombo(*cmbImpuestoIni) + " al " + CodigoCombo(*cmbImpuestoFin);
            return cmbImpuestoIni->currentText();
        }
        if (nombre == QLatin1String("articulos") && cbxTodosArticulos) {
            if (cbxTodosArticulos->isChecked())
                return QStringLiteral("Todos");
            // The texts, not the codes, are compared here; equal ones print whole, with the
            // description if it is there.
            if (edtArtIni->text() == edtArtFin->text())
                return edtArtIni->text();
            return CodigoArticulo(*edtArtIni) + " al " + CodigoArticulo(*edtArtFin);
        }
        if (nombre == QLatin1String("pago") && cmbFormaPago)
            return cmbFormaPago->currentIndex() > 0 ? QuitaEspacios(cmbFormaPago->currentText())
                                                    : QString();
        return {};
    });
}

// Lists the distinct days and branches of the report's rows. It gives an empty string when the
// design names no date column, so the caller has to test for that.
QString TfrmRepBase::SentenciaFaltantes(const QString& desdeDonde) const
{
    const reportes::TFaltantes& f = Diseno().faltantes;
    if (f.columna.isEmpty())
        return {};
    const QString fecha = data::dialect::DayTextOfColumn(TipoBase(), f.columna);
    // Without a source of its own it reuses desdeDonde, which must then come from ArmaSentencia
    // for the same parameters. f.sucursal has to yield a column called sucursal, because the ORDER
    // BY uses that name.
    return data::dialect::DatePrefix(TipoBase()) + "SELECT DISTINCT " + fecha + " fecha, " +
           f.sucursal + (f.desde.isEmpty() ? desdeDonde : DesdeDonde(f.desde, f.condiciones)) +
           " ORDER BY fecha,sucursal";
}
