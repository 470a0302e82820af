#include "backoffice/shell/CvnDepuracionCatalogo.h"

#include <QCoreApplication>
#include <QDate>
#include <QSet>
#include <cerrno>
#include <signal.h>

#include "core/datamodule/CvnDMComun.h"
#include "core/startup/CvnCaja.h"
#include "core/util/CvnTiposSucursal.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"

namespace depuracion {

namespace {

const QString kS = QStringLiteral("'S'");

const Campo* BuscaCampo(const QList<Campo>& campos, const QString& nombre)
{
    for (const Campo& c : campos)
        if (c.nombre == nombre)
            return &c;
    return nullptr;
}

} // namespace

// --- filter lines ---------------------------------------------------------

QString LineaFiltro::Condicion() const
{
    return "(" + prefijo + campo + " " + operador + " " + valor + ")";
}

QString LineaFiltro::Texto() const
{
    return conector + " " + Condicion();
}

QString ValorFiltro(const QString& tecleado, bool esFecha, const QString& operador)
{
    QString valor = tecleado;
    if (esFecha) {
        const QDate fecha = QDate::fromString(tecleado.trimmed(), QStringLiteral("d/M/yyyy"));
        valor = fecha.isValid() ? fecha.toString(QStringLiteral("yyyy/MM/dd")) : QString();
    }
    if (operador == QLatin1String("like"))
        valor = "%" + valor + "%";
    return data::Quote(valor);
}

void TFiltroDepuracion::Inicia(Catalogo catalogo, const QList<Campo>& maestro,
                               const QList<Campo>& detalle)
{
    catalogo_ = catalogo;
    maestro_ = maestro;
    detalle_ = catalogo == Catalogo::Articulos ? detalle : QList<Campo>();
    lineas_.clear();
}

bool TFiltroDepuracion::Agrega(bool detalle, const QString& conector, const QString& campo,
                               const QString& operador, const QString& tecleado,
                               QString& mensaje)
{
    mensaje.clear();
    if (campo.trimmed().isEmpty()) {
        mensaje = QStringLiteral("No hay dato y/o valor por agregar");
        return false;
    }
    const Campo* c = BuscaCampo(detalle ? detalle_ : maestro_, campo);
    if (!c || !data::IsIdentifier(campo)) {
        mensaje = "El dato " + campo + " no pertenece a la tabla";
        return false;
    }
    if (!kOperadores.contains(operador)) {
        mensaje = "Operador no válido: " + operador;
        return false;
    }
    LineaFiltro l;
    if (catalogo_ == Catalogo::Clientes && lineas_.isEmpty())
        l.conector = QStringLiteral("WHERE");
    else if (kConectores.contains(conector))
        l.conector = conector;
    else {
        mensaje = "Condición no válida: " + conector;
        return false;
    }
    l.prefijo = catalogo_ == Catalogo::Clientes ? QString()
                : detalle                       ? QStringLiteral("d.")
                                                : QStringLiteral("m.");
    l.campo = campo;
    l.operador = operador;
    l.valor = ValorFiltro(tecleado, c->esFecha, operador);
    lineas_ << l;
    return true;
}

QStringList TFiltroDepuracion::Textos() const
{
    QStringList r;
    for (const LineaFiltro& l : lineas_)
        r << l.Texto();
    return r;
}

QString TFiltroDepuracion::Condicion() const
{
    if (lineas_.isEmpty())
        return {};
    QString r = lineas_.first().Condicion();
    for (int i = 1; i < lineas_.size(); ++i)
        r += " " + lineas_[i].conector + " " + lineas_[i].Condicion();
    return "(" + r + ")";
}

bool TFiltroDepuracion::TieneLineaSucursal() const
{
    const QString prefijo = catalogo_ == Catalogo::Articulos ? QStringLiteral("d.") : QString();
    for (const LineaFiltro& l : lineas_)
        if (l.prefijo == prefijo && l.campo.compare(QLatin1String("sucursal"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// --- the work set of one window ------------------------------------------

QString EstacionSeleccion()
{
    const QString caja = gNombreCaja.trimmed();
    return caja.isEmpty() ? NombreEstacionTrabajo().left(kLongitudNombreCaja) : caja;
}

QString NuevoIdSeleccion()
{
    static int contador = 0;   // estado: proceso: only makes names unique
    return EstacionSeleccion() + ":" + QString::number(QCoreApplication::applicationPid()) +
           ":" + QString::number(++contador);
}

bool SeleccionHuerfana(const QString& id)
{
    const QString estacion = EstacionSeleccion() + ":";
    if (!id.startsWith(estacion))
        return false;
    const QStringList partes = id.mid(estacion.size()).split(':');
    if (partes.size() != 2)
        return false;
    bool ok = false;
    const qint64 pid = partes[0].toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    if (pid == QCoreApplication::applicationPid())
        return false;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

bool BorraSeleccionesHuerfanas(TDMComun& dm, QString& error)
{
    data::Query q(dm.Conexion0());
    const QString patron = data::Quote(EstacionSeleccion() + ":%");
    if (!dm.AbreConsulta(false, true, q,
                         "SELECT DISTINCT id_seleccion FROM articulos_depuracion WHERE "
                         "id_seleccion LIKE " + patron +
                             " UNION SELECT DISTINCT id_seleccion FROM clientes_depuracion "
                             "WHERE id_seleccion LIKE " + patron,
                         error))
        return false;
    QStringList huerfanas;
    for (q.First(); !q.Eof(); q.Next())
        if (SeleccionHuerfana(q.Fields(0).AsString()))
            huerfanas << q.Fields(0).AsString();
    q.Close();
    for (const QString& id : huerfanas)
        for (Catalogo c : {Catalogo::Articulos, Catalogo::Clientes})
            if (!dm.EjecutaSQL(false, true, SqlVaciaSeleccion(c, id), error))
                return false;
    return true;
}

QString TablaTrabajo(Catalogo catalogo)
{
    return catalogo == Catalogo::Articulos ? QStringLiteral("articulos_depuracion")
                                           : QStringLiteral("clientes_depuracion");
}

QString SqlVaciaSeleccion(Catalogo catalogo, const QString& id)
{
    return "DELETE FROM " + TablaTrabajo(catalogo) + " WHERE id_seleccion = " + data::Quote(id);
}

QString SqlSeleccion(data::Kind kind, Catalogo catalogo, const QString& id,
                     const QString& condicion)
{
    if (catalogo == Catalogo::Clientes)
        return data::dialect::DatePrefix(kind) +
               "INSERT INTO clientes_depuracion (id_seleccion, numero_cliente, sucursal, "
               "se_depura) SELECT " + data::Quote(id) + ", numero_cliente, sucursal, " + kS +
               " FROM clientes" + (condicion.isEmpty() ? QString() : " WHERE " + condicion);
    // One row per article, whatever the number of its stock rows.
    return data::dialect::DatePrefix(kind) +
           "INSERT INTO articulos_depuracion (id_seleccion, cod_articulo, se_depura)" +
           " SELECT DISTINCT " + data::Quote(id) + ", m.cod_articulo, " + kS +
           " FROM articulos_maestro m, articulos_existencias d" +
           " WHERE m.cod_articulo= d.cod_articulo " + " AND d.cod_atributo1= " + "''" +
           " AND d.cod_atributo2= " + "''" +
           (condicion.isEmpty() ? QString() : " AND " + condicion);
}

QString SqlMarcaConExistencia(data::Kind kind, const QString& id)
{
    const QString q = data::Quote(id);
    return data::dialect::Pick(
        kind,
        " UPDATE articulos_depuracion SET se_depura = 'N' FROM articulos_depuracion ad, "
        "articulos_existencias ae WHERE ad.cod_articulo = ae.cod_articulo AND existencia <> 0"
        " AND ad.id_seleccion = " + q,
        " UPDATE articulos_depuracion ad JOIN articulos_existencias ae ON ad.cod_articulo = "
        "ae.cod_articulo SET ad.se_depura = 'N' WHERE ae.existencia <> 0 AND ad.id_seleccion = " +
            q);
}

QString SqlConsulta(Catalogo catalogo, const QString& id)
{
    const QString q = data::Quote(id);
    if (catalogo == Catalogo::Clientes)
        return "SELECT cd.se_depura, cm.numero_cliente, cm.sucursal, nombre, fecha_ult_compra, "
               "fecha_alta, saldo_actual1, saldo_actual2, ano_compra1, veces_compra1, "
               "total_compra1, ano_compra2, veces_compra2, total_compra2, ano_compra3, "
               "veces_compra3, total_compra3, puntos_acumulados, puntos_utilizados, "
               "fecha_acumula, grupo_pertenece, area_pertenece, direccion, colonia, delegacion, "
               "ciudad, codigo_postal, status, nombre_comercial, rfc, codigo_alterno, telefono, "
               "tarjeta_cf, muestra_saldo, descuento, bonificacion, limite_credito1, "
               "limite_credito2, cuenta_contable, status_tarjeta_cf, dias_credito, contacto1, "
               "contacto2, numero_fax, email, tipo_cliente"
               " FROM clientes_depuracion cd, clientes cm"
               " WHERE cd.numero_cliente = cm.numero_cliente AND cd.sucursal = cm.sucursal"
               " AND cd.id_seleccion = " + q +
               " ORDER BY cd.numero_cliente, cd.sucursal";
    return "SELECT ad.se_depura, ad.cod_articulo, existencia, descripcion_larga, "
           "fecha_ultima_entrada, fecha_ultima_salida, activo, precio_venta, "
           "costo_ultima_entrada, costo_promedio, costo_reposicion, descripcion_corta, "
           "cod_barras, cod_alterno, sucursal, cod_provedor, cod_cate1, cod_cate2, cod_cate3, "
           "cod_cate4, cod_cate5, cod_cate6, cod_subcate1, cod_subcate2, cod_iva, cod_ieps, "
           "inventariable, cobro_minimo, moneda, usa_bascula, donde_se_vende, tiene_componentes, "
           "aparta_paga_todo, pide_observaciones, dias_entrega, factor_unidades, "
           "recicla_existencia, cod_impresora, udes_entrada, udes_salida, factor_udes_entrada, "
           "traspasable, pide_numero_serie, impide_venta_bajo_costo, puntos_otorga, "
           "aplica_descuento_clientes, piezas_por_empaque, cod_promocion, minimo, maximo, "
           "reorden, loc_fisica1, loc_fisica2"
           " FROM articulos_depuracion ad, articulos_maestro am, articulos_existencias ae"
           " WHERE ad.cod_articulo = am.cod_articulo AND ad.cod_articulo = ae.cod_articulo"
           " AND ae.cod_atributo1 = '' AND ae.cod_atributo2 = ''"
           " AND ad.id_seleccion = " + q +
           " ORDER BY ad.cod_articulo, ae.sucursal";
}

QString SqlMarcaArticulo(const QString& id, const QString& codigo, const QString& marca)
{
    return "UPDATE articulos_depuracion SET se_depura = " + data::Quote(marca) +
           " WHERE id_seleccion = " + data::Quote(id) + " AND cod_articulo = " +
           data::Quote(codigo);
}

QString SqlMarcaCliente(const QString& id, int numero, const QString& sucursal,
                        const QString& marca)
{
    return "UPDATE clientes_depuracion SET se_depura = " + data::Quote(marca) +
           " WHERE id_seleccion = " + data::Quote(id) + " AND numero_cliente = " +
           data::Quote(numero) + " AND sucursal = " + data::Quote(sucursal);
}

QList<PasoDepuracion> PasosDepuracion(data::Kind kind, Catalogo catalogo, const QString& id)
{
    const QString q = data::Quote(id);
    QList<PasoDepuracion> pasos;
    if (catalogo == Catalogo::Articulos) {
        const QString marcados = " in (SELECT cod_articulo FROM articulos_depuracion WHERE "
                                 "se_depura = " + kS + " AND id_seleccion = " + q + ")";
        const struct {
            const char* tabla;
            const char* columna;
            const char* mensaje;
        } tablas[] = {
            {"articulos_series", "cod_articulo", "artículos series"},
            {"articulos_precios_variables", "cod_articulo", "artículos precios variables"},
            {"articulos_componentes", "cod_articulo_base", "artículos componentes"},
            {"articulos_existencias", "cod_articulo", "artículos existencias"},
            {"articulos_maestro", "cod_articulo", "artículos maestro"},
            {"movimientos_detalle", "codigo_articulo", "movimientos detalle"},
            {"pedidos_detalle", "codigo_articulo", "pedidos detalle"},
            {"provedores_costos", "cod_articulo_base", "provedores costos"},
            {"ordenes_servicio", "cod_articulo", "ordenes servicio"},
            {"mostrador_detalle", "cod_articulo", "mostrador detalle"},
            {"cotiza_detalle", "cod_articulo", "cotizaciones"},
            {"conteos_detalle", "cod_articulo", "conteos detalle"},
            {"apartados_articulos", "cod_articulo", "apartados"},
        };
        for (const auto& t : tablas)
            pasos << PasoDepuracion{" DELETE FROM " + QString::fromUtf8(t.tabla) + " WHERE " +
                                        QString::fromUtf8(t.columna) + marcados,
                                    "No se realizó la depuración de " +
                                        QString::fromUtf8(t.mensaje)};
        return pasos;
    }
    // A customer is its number in its branch: every row goes by both.
    const auto marcado = [&q](const QString& tabla, const QString& numero,
                              const QString& sucursal) {
        return " WHERE EXISTS (SELECT 1 FROM clientes_depuracion d WHERE d.numero_cliente = " +
               tabla + "." + numero + " AND d.sucursal = " + tabla + "." + sucursal +
               " AND d.se_depura = " + kS + " AND d.id_seleccion = " + q + ")";
    };
    pasos << PasoDepuracion{
        data::dialect::Pick(
            kind,
            " DELETE clientes_puntos FROM clientes_puntos p, clientes c, clientes_depuracion d"
            " WHERE p.tarjeta_cf = c.tarjeta_cf AND c.numero_cliente = d.numero_cliente"
            " AND c.sucursal = d.sucursal AND c.tarjeta_cf <> '' AND d.se_depura = " + kS +
                " AND d.id_seleccion = " + q,
            " DELETE p FROM clientes_puntos p JOIN clientes c ON p.tarjeta_cf = c.tarjeta_cf"
            " JOIN clientes_depuracion d ON c.numero_cliente = d.numero_cliente"
            " AND c.sucursal = d.sucursal WHERE c.tarjeta_cf <> '' AND d.se_depura = " + kS +
                " AND d.id_seleccion = " + q),
        QStringLiteral("No se realizó la depuración de clientes puntos")};
    pasos << PasoDepuracion{" DELETE FROM clientes" + marcado("clientes", "numero_cliente", "sucursal"),
                            QStringLiteral("No se realizó la depuración de clientes")};
    pasos << PasoDepuracion{" DELETE FROM clientes_cobrar_detalle" +
                                marcado("clientes_cobrar_detalle", "numero_cliente", "sucursal_cliente"),
                            QStringLiteral("No se realizó la depuración de clientes cobrar detalle")};
    pasos << PasoDepuracion{" DELETE FROM clientes_cobrar_maestro" +
                                marcado("clientes_cobrar_maestro", "numero_cliente", "sucursal_cliente"),
                            QStringLiteral("No se realizó la depuración de clientes cobrar maestro")};
    pasos << PasoDepuracion{" DELETE FROM cambios_costos_detalle" +
                                marcado("cambios_costos_detalle", "num_cliente", "suc_cliente"),
                            QStringLiteral("No se realizó la depuración de cambios de costos")};
    return pasos;
}

bool EjecutaDepuracion(TDMComun& dm, const QList<PasoDepuracion>& pasos, QString& mensaje, bool conError)
{
    mensaje.clear();
    data::Connection* con = dm.Conexion0();
    if (!con || !con->IsOpen()) {
        mensaje = QStringLiteral("No hay conexión a la base de datos");
        return false;
    }
    const bool propia = !con->InTransaction();
    if (propia && !con->BeginTrans()) {
        mensaje = con->LastError();
        return false;
    }
    for (const PasoDepuracion& p : pasos) {
        QString error;
        if (!dm.EjecutaSQL(false, true, p.sql, error)) {
            if (propia)
                con->RollbackTrans();
            mensaje = conError ? p.mensaje + error : p.mensaje;
            return false;
        }
    }
    if (propia && !con->CommitTrans()) {
        mensaje = con->LastError();
        con->RollbackTrans();
        return false;
    }
    return true;
}

QString MensajeTerminado(Catalogo catalogo)
{
    return catalogo == Catalogo::Articulos
               ? QStringLiteral("Terminó la depuración del catálogo de artículos")
               : QStringLiteral("Terminó la depuración del catálogo de clientes");
}

QString PreguntaDepurar(Catalogo catalogo)
{
    return QString(catalogo == Catalogo::Articulos
                       ? QStringLiteral("Desea depurar el catálogo de artículos,")
                       : QStringLiteral("Desea depurar el catálogo de clientes,")) +
           " con los filtros seleccionados " + " ?";
}

int FuncionDepuracion(Catalogo catalogo)
{
    return catalogo == Catalogo::Articulos ? 278 : 279;
}

} // namespace depuracion
