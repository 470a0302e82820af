#include "backoffice/catalogs/CvnCatPromocionFinVenta.h"

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>

#include "core/datamodule/CvnDMCatalogo.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaArticulos.h"
#include "core/datamodule/CvnDMOperaAuditoria.h"
#include "core/search/CvnBuscaArticulo.h"
#include "core/search/CvnBuscaAtributo.h"
#include "core/search/CvnBuscaCatalogo.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposVenta.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/files/Capitals.h"
#include "platform/ui/Dialogs.h"

namespace {

constexpr int kFuncionModifica = 215;

QString Texto(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(campo).AsString().trimmed();
}

// One value of a statement, empty when there is none.
QString Valor(const QString& sql)
{
    data::Query q(DMComun->Conexion0());
    q.SetSQL(sql);
    if (!q.Open() || q.IsEmpty())
        return QString();
    return q.Fields(0).AsString().trimmed();
}

bool Existe(const QString& sql)
{
    data::Query q(DMComun->Conexion0());
    q.SetSQL(sql);
    return q.Open() && !q.IsEmpty();
}

bool Catalogo(const QString& titulo, const QString& tabla, QString& valor, int modo = 0,
              const QString& definicion = QString())
{
    QString descripcion;
    return BuscaCatalogo(modo, definicion, QString(), titulo, tabla, valor, descripcion);
}

} // namespace

int SiguienteColumnaFinVenta(const RenglonFinVenta& r, int columna, bool perfil002)
{
    using namespace finventa;
    auto salta = [&](int c) {
        switch (c) {
        case SucCliente: return r.cliente == 0;
        case IdCategoria: return !r.articulo.isEmpty();
        case CodCategoria: return !r.articulo.isEmpty() || r.idCategoria.isEmpty();
        case NombreCategoria: return true;
        case Articulo: return !r.idCategoria.isEmpty();
        case Atributo1: return !r.idCategoria.isEmpty() || r.conAtributo1.isEmpty();
        case Atributo2: return !r.idCategoria.isEmpty() || r.conAtributo2.isEmpty();
        case NombreArticulo: return true;
        case Bonificacion: return true;   // hidden
        case PagoAbono: return !perfil002;
        default: return false;
        }
    };
    int c = columna + 1;
    while (c < Columnas && salta(c))
        ++c;
    return c;
}

QString ValorAplicarConOtras(const QString& texto)
{
    const QString t = files::UpperInCodePage(texto.trimmed());
    if (!t.isEmpty() && QStringLiteral("SNM").contains(t.at(0)))
        return t.left(1);
    return QStringLiteral("S");
}

bool ValidaDescuentoFinVenta(data::DataSet& d, bool nuevo, QString& mensaje, int& columna)
{
    using namespace finventa;
    auto falla = [&](const QString& m, int c) {
        mensaje = m;
        columna = c;
        return false;
    };
    d.FieldByName("aplicar_con_otras_promociones").SetAsString(ValorAplicarConOtras(Texto(d, "aplicar_con_otras_promociones")));
    for (const char* campo : {"sucursal", "id_categoria", "cod_categoria", "cod_articulo_gratis", "cod_pago", "cod_pago_abono"})
        if (Texto(d, campo) != d.FieldByName(campo).AsString() || files::UpperInCodePage(Texto(d, campo)) != Texto(d, campo))
            d.FieldByName(campo).SetAsString(files::UpperInCodePage(Texto(d, campo)));

    const QString sucursal = Texto(d, "sucursal");
    if (!sucursal.isEmpty() && !DMCorvanta->ExisteSucursal(sucursal))
        return falla("Sucursal: " + sucursal + " no existente", Sucursal);
    const int grupo = d.FieldByName("num_grupo_clientes").AsInteger();
    if (grupo != 0 && !DMCorvanta->ExisteGrupoClientes(QString::number(grupo)))
        return falla("Grupo de clientes: " + QString::number(grupo) + " no existente", GrupoClientes);
    const int cliente = d.FieldByName("num_cliente").AsInteger();
    const QString sucCliente = Texto(d, "suc_cliente");
    if (cliente > 0 && !DMCorvanta->ExisteCliente(cliente, sucCliente))
        return falla("Cliente: " + QString::number(cliente) + "  Suc.Cliente: " + sucCliente + " no existente",
                     Cliente);
    if (cliente == 0 && !sucCliente.isEmpty())
        return falla("Suc.Cliente: " + sucCliente + " incorrecta.", SucCliente);
    const QString pago = Texto(d, "cod_pago");
    if (!pago.isEmpty() && !DMCorvanta->ExisteFormaPago(pago))
        return falla("Forma pago: " + pago + " no existente", FormaPago);
    const QString abono = Texto(d, "cod_pago_abono");
    if (!abono.isEmpty()) {
        if (!DMCorvanta->ExisteFormaPago(abono))
            return falla("Forma pago Abono: " + abono + " no existente", PagoAbono);
        if (Valor("SELECT tipo_pago FROM pagos WHERE cod_pago = " + data::Quote(abono)) != QLatin1String("D"))
            return falla("Forma pago Abono: " + abono + " debe ser de tipo Devolución Monedero Electrónico",
                         PagoAbono);
    }
    const QString definicion = Texto(d, "id_categoria");
    const QString categoria = Texto(d, "cod_categoria");
    const QString articulo = Texto(d, "cod_articulo");
    // one scope or the other: emptying both would keep neither
    if (!articulo.isEmpty() && (!definicion.isEmpty() || !categoria.isEmpty()))
        return falla(QStringLiteral("Capture una categoría o un artículo, no ambos"), IdCategoria);
    if (!definicion.isEmpty()) {
        if (!Existe("SELECT 1 FROM categorias_definicion WHERE cod_definicion = " + data::Quote(definicion)))
            return falla("Id. Categoria: " + definicion + " no existente", IdCategoria);
        if (categoria.isEmpty())
            return falla("Cod. Categoria indefinida para Id. Categoria " + definicion, CodCategoria);
    }
    if (!categoria.isEmpty()) {
        if (definicion.isEmpty())
            return falla("Id. Categoria indefinida para Cod. Categoria " + categoria, IdCategoria);
        if (!Existe("SELECT 1 FROM categorias_maestro WHERE cod_definicion = " + data::Quote(definicion) +
                    " AND cod_categoria = " + data::Quote(categoria)))
            return falla("Cod.Categoria: " + categoria + " no existente para Id. Categoria: " + definicion,
                         CodCategoria);
    }
    if (!articulo.isEmpty()) {
        QString a1 = Texto(d, "cod_atributo1"), a2 = Texto(d, "cod_atributo2"), error;
        data::Query q(DMComun->Conexion0());
        q.SetSQL("SELECT cod_subcate1, cod_subcate2 FROM articulos_maestro WHERE cod_articulo = " +
                 data::Quote(articulo));
        if (q.Open() && !q.IsEmpty()) {
            if (q.Fields(0).AsString().trimmed().isEmpty())
                a1.clear();
            if (q.Fields(1).AsString().trimmed().isEmpty())
                a2.clear();
        }
        if (!DMComun->LocalizaExistencia(articulo, a1, a2, QString(), gSucursal, error)) {
            QString llave;
            DMComun->UneLlaveArticulo(articulo, a1, a2, llave);
            return falla("Código Artículo " + llave + " no existente", Articulo);
        }
        d.FieldByName("cod_atributo1").SetAsString(a1);
        d.FieldByName("cod_atributo2").SetAsString(a2);
    } else {
        d.FieldByName("cod_atributo1").SetAsString(QString());
        d.FieldByName("cod_atributo2").SetAsString(QString());
    }
    const QString gratis = Texto(d, "cod_articulo_gratis");
    if (!gratis.isEmpty()) {
        double existencia = 0;
        QString llave = gratis, promocion, fija, error;
        if (!ValidaArticulo(false, existencia, llave, promocion, fija, error))
            return falla("Codigo Articulo Gratis: " + gratis + " no existente", ArticuloGratis);
        d.FieldByName("cod_articulo_gratis").SetAsString(llave.trimmed());
    }
    const double importeMinimo = d.FieldByName("importe_venta_minimo").AsFloat();
    const int cantidadMinima = d.FieldByName("cantidad_venta_minima").AsInteger();
    if (nuevo) {
        if (DMCorvanta->ExistePromocionFinVenta(sucursal, definicion, categoria, cliente, grupo, importeMinimo,
                                                cantidadMinima))
            return falla(QStringLiteral("Descuento de Fin de Venta ya registrado"), Sucursal);
        if (importeMinimo == 0 && d.FieldByName("importe_venta_maximo").AsFloat() == 0 && cantidadMinima == 0 &&
            d.FieldByName("cantidad_venta_maxima").AsInteger() == 0)
            return falla(QStringLiteral("Debe definir un importe o cantidad mínima y máxima"), ImporteMinimo);
    }
    // the table's own key, also for a changed row: its text, not the server's
    QStringList llave;
    bool cambiada = nuevo;
    for (const char* campo : {"sucursal", "num_grupo_clientes", "num_cliente", "suc_cliente", "cod_articulo",
                              "cod_atributo1", "cod_atributo2", "id_categoria", "cod_categoria", "cod_pago",
                              "importe_venta_minimo", "cantidad_venta_minima"}) {
        const data::Field& f = d.FieldByName(campo);
        llave << QString(campo) + " = " + data::QuoteValue(f.AsVariant());
        cambiada = cambiada || f.OldValue().toString() != f.AsVariant().toString();
    }
    if (cambiada && Existe("SELECT 1 FROM promociones_fin_venta WHERE " + llave.join(" AND ")))
        return falla(QStringLiteral("Descuento de Fin de Venta ya registrado"), Sucursal);
    return true;
}

TRejillaFinVenta::TRejillaFinVenta(QWidget* parent) : TRejillaDetalle(parent)
{
    setObjectName("dbgDescuentosFinVenta");
    // rows are added by moving past the last one: Insert adds none
    InsAgrega = false;
    qry_ = std::make_unique<data::Query>(DMComun->Conexion0());
    qry_->SetName(QStringLiteral("qryDescuentosFinVenta"));
    qry_->SetUpdateTable(QStringLiteral("promociones_fin_venta"),
                         {"sucursal", "num_grupo_clientes", "num_cliente", "suc_cliente", "cod_articulo",
                          "cod_atributo1", "cod_atributo2", "id_categoria", "cod_categoria", "cod_pago",
                          "importe_venta_minimo", "cantidad_venta_minima"});
    qry_->AddField(QStringLiteral("nombre_categoria"), data::FieldType::String, 30, data::FieldKind::Calculated);
    qry_->AddField(QStringLiteral("nombre_articulo"), data::FieldType::String, 60, data::FieldKind::Calculated);
    qry_->AddField(QStringLiteral("nombre_articulo_gratis"), data::FieldType::String, 60, data::FieldKind::Calculated);
    qry_->AddField(QStringLiteral("ConAtributo1"), data::FieldType::String, 1, data::FieldKind::Calculated);
    qry_->AddField(QStringLiteral("ConAtributo2"), data::FieldType::String, 1, data::FieldKind::Calculated);
    qry_->OnCalcFields = [](data::DataSet& d) {
        const QString definicion = Texto(d, "id_categoria"), categoria = Texto(d, "cod_categoria");
        d.FieldByName("nombre_categoria")
            .SetAsString(categoria.isEmpty() ? QString()
                                             : Valor("SELECT descripcion FROM categorias_maestro WHERE cod_definicion = " +
                                                     data::Quote(definicion) + " AND cod_categoria = " +
                                                     data::Quote(categoria)));
        QString nombre, a1, a2;
        const QString articulo = Texto(d, "cod_articulo");
        if (!articulo.isEmpty()) {
            data::Query q(DMComun->Conexion0());
            q.SetSQL("SELECT * FROM  articulos_maestro WHERE cod_articulo = " + data::Quote(articulo));
            if (q.Open() && !q.IsEmpty()) {
                nombre = q.FieldByName("descripcion_larga").AsString().trimmed();
                a1 = q.FieldByName("cod_subcate1").AsString().trimmed();
                a2 = q.FieldByName("cod_subcate2").AsString().trimmed();
            }
        }
        d.FieldByName("nombre_articulo").SetAsString(nombre);
        d.FieldByName("ConAtributo1").SetAsString(a1.left(1));
        d.FieldByName("ConAtributo2").SetAsString(a2.left(1));
        QString gratis;
        const QString llave = Texto(d, "cod_articulo_gratis");
        if (!llave.isEmpty()) {
            QString codigo, g1, g2;
            DMComun->SeparaLlaveArticulo(llave, codigo, g1, g2);
            DMCorvanta->DescripcionArticulo(codigo, gratis);
        }
        d.FieldByName("nombre_articulo_gratis").SetAsString(gratis.trimmed());
    };

    ValoresNuevos = [](data::DataSet& d) {
        for (const char* c : {"sucursal", "suc_cliente", "id_categoria", "cod_categoria", "cod_articulo",
                              "cod_atributo1", "cod_atributo2", "cod_articulo_gratis", "cod_pago", "cod_pago_abono"})
            d.FieldByName(c).SetAsString(QString());
        d.FieldByName("num_grupo_clientes").SetAsInteger(0);
        d.FieldByName("num_cliente").SetAsInteger(0);
        d.FieldByName("importe_venta_minimo").SetAsFloat(0);
        d.FieldByName("importe_venta_maximo").SetAsFloat(0);
        d.FieldByName("cantidad_venta_minima").SetAsInteger(1);
        d.FieldByName("cantidad_venta_maxima").SetAsInteger(10000);
        d.FieldByName("porcentaje_descuento").SetAsFloat(0);
        d.FieldByName("importe_bonificacion").SetAsFloat(0);
        const QDateTime ahora = AhoraReloj();
        d.FieldByName("fecha_hora_inicio").SetAsDateTime(ahora);
        d.FieldByName("fecha_hora_fin").SetAsDateTime(ahora.addDays(30));
        d.FieldByName("aplicar_con_otras_promociones").SetAsString(QStringLiteral("M"));
        d.FieldByName("cuantos_gratis").SetAsInteger(0);
    };
    Valida = [this](data::DataSet& d, QString& mensaje, int& columna) {
        return ValidaDescuentoFinVenta(d, d.State() == data::DataSetState::Insert, mensaje, columna);
    };
    AlEscribir = [](QChar operacion, const QVariantMap& r) {
        if (operacion != QLatin1Char('B'))
            return;
        QString texto = "Descuento Fin Venta: Suc: " + r.value("sucursal").toString().trimmed() + " " +
                              "Cli: " + r.value("num_cliente").toString() + " " +
                              "Grupo: " + r.value("num_grupo_clientes").toString() + " " +
                              "P.Min: " + QString::number(r.value("importe_venta_minimo").toDouble()) + " " +
                              "P.Max: " + QString::number(r.value("importe_venta_maximo").toDouble());
        RegistraAuditoria(kFuncionModifica, gUsuario, QStringLiteral("B"), texto);
    };
    Abre();

    auto catalogo = [](const QString& titulo, const QString& tabla) {
        return [titulo, tabla](QString& valor) { return Catalogo(titulo, tabla, valor); };
    };
    auto articulo = [](QString& valor) { return BuscaArticulo(false, valor); };
    data::Query* q = qry_.get();
    // the article's attribute pairs: the choice sets both attributes
    auto atributos = [q](bool primero) {
        return [q, primero](QString& valor) {
            const QString codigo = Texto(*q, "cod_articulo");
            if (codigo.isEmpty())
                return false;
            QString a1 = Texto(*q, "cod_atributo1"), a2 = Texto(*q, "cod_atributo2");
            if (!BuscaAtributos(codigo, Texto(*q, "nombre_articulo"), Texto(*q, "ConAtributo1"),
                                Texto(*q, "ConAtributo2"), a1, a2))
                return false;
            q->FieldByName(primero ? "cod_atributo2" : "cod_atributo1").SetAsString(primero ? a2 : a1);
            valor = primero ? a1 : a2;
            return true;
        };
    };
    Asigna(q, {{"sucursal", QStringLiteral("Sucursal"), 6, true, false, catalogo("Sucursales", "sucursales")},
               {"num_grupo_clientes", QStringLiteral("Grupo Clientes"), 8, false, false,
                catalogo("Grupos de clientes", "clientes_grupos")},
               {"num_cliente", QStringLiteral("Cliente"), 8, false, false,
                [q](QString& valor) {
                    QString descripcion;
                    if (!BuscaCatalogo(gIndiceBusquedaInicialClientes, QString(), QString(), QStringLiteral("Clientes"),
                                       QStringLiteral("clientes"), valor, descripcion))
                        return false;
                    q->FieldByName("suc_cliente").SetAsString(gSucursal);
                    return true;
                }},
               {"suc_cliente", QStringLiteral("Suc.Cliente"), 6, true, false, {}},
               {"cod_pago", QStringLiteral("Forma Pago"), 6, true, false, catalogo("Formas de Pago", "pagos")},
               {"id_categoria", QStringLiteral("Id.Categoria"), 6, true, false,
                catalogo("Definicion de Categorias", "categorias_definicion")},
               {"cod_categoria", QStringLiteral("Cod.Categoria"), 8, true, false,
                [q, this](QString& valor) {
                    const QString definicion = Texto(*q, "id_categoria");
                    const QString titulo =
                        definicion.isEmpty() ? QString()
                                             : Valor("SELECT descripcion FROM categorias_definicion WHERE cod_definicion = " +
                                                     data::Quote(definicion));
                    if (titulo.isEmpty()) {
                        ui::Message(QStringLiteral("Id. Categoria indefinido"));
                        IrAColumna(finventa::IdCategoria);
                        return false;
                    }
                    return Catalogo(titulo, QStringLiteral("categorias_maestro"), valor, 0, definicion);
                }},
               {"nombre_categoria", QStringLiteral("Nombre Categoria"), 20, false, true, {}},
               {"cod_articulo", QStringLiteral("Codigo Artículo"), 12, true, false, articulo},
               {"cod_atributo1", QStringLiteral("Atributo1"), 6, true, false, atributos(true)},
               {"cod_atributo2", QStringLiteral("Atributo2"), 6, true, false, atributos(false)},
               {"nombre_articulo", QStringLiteral("Nombre del Articulo a Promocionar"), 30, false, true, {}},
               {"importe_venta_minimo", QStringLiteral("Importe Venta Mínimo"), 12, false, false, {}},
               {"importe_venta_maximo", QStringLiteral("Importe Venta Máximo"), 12, false, false, {}},
               {"cantidad_venta_minima", QStringLiteral("Cantidad Venta Mínima"), 10, false, false, {}},
               {"cantidad_venta_maxima", QStringLiteral("Cantidad Venta Máxima"), 10, false, false, {}},
               {"fecha_hora_inicio", QStringLiteral("Fecha Hora Inicio"), 18, false, false, {}},
               {"fecha_hora_fin", QStringLiteral("Fecha Hora Fin"), 18, false, false, {}},
               {"aplicar_con_otras_promociones", QStringLiteral("Aplicar con otras"), 8, true, false, {}, {},
                {QStringLiteral("Si"), QStringLiteral("No"), QStringLiteral("Mejor, solo la")}},
               {"porcentaje_descuento", QStringLiteral("% Descuento"), 8, false, false, {}},
               {"importe_bonificacion", QStringLiteral("Bonificación"), 8, false, false, {}},
               {"cod_pago_abono", QStringLiteral("Abono_a_Pago"), 6, true, false, catalogo("Formas de Pago", "pagos")},
               {"cuantos_gratis", QStringLiteral("Cuantos Gratis"), 6, false, false, {}},
               {"cod_articulo_gratis", QStringLiteral("Cod. Artículo Gratis"), 14, true, false,
                [this](QString& valor) {
                    if (!BuscaArticulo(false, valor))
                        return false;
                    double existencia = 0;
                    QString promocion, fija, error, codigo = valor;
                    if (ValidaArticulo(false, existencia, valor, promocion, fija, error))
                        return true;
                    ui::Message("Artículo: " + codigo + " no existente");
                    IrAColumna(finventa::ArticuloGratis);
                    return false;
                }},
               {"nombre_articulo_gratis", QStringLiteral("Nombre Articulo Gratis"), 30, false, true, {}}});
    FijaColumna(finventa::Bonificacion, QStringLiteral("Bonificación"), false);
    FijaColumna(finventa::PagoAbono, QStringLiteral("Abono_a_Pago"), Perfil002());
    FijaEditable(false);
}

TRejillaFinVenta::~TRejillaFinVenta() = default;

bool TRejillaFinVenta::Perfil002() const { return gCodigoPerfilCliente.trimmed() == QLatin1String("002"); }

void TRejillaFinVenta::Abre()
{
    QString error;
    DMComun->AbreConsulta(true, true, *qry_, QStringLiteral("SELECT * FROM promociones_fin_venta order by sucursal"),
                          error);
}

void TRejillaFinVenta::Entra()
{
    const int columna = ColumnaActual();
    if (columna >= finventa::ArticuloGratis) {
        if (Avanza())
            IrAColumna(0);
        return;
    }
    Siguiente();
    const data::Query& d = *qry_;
    RenglonFinVenta r;
    r.cliente = d.FieldByName("num_cliente").AsInteger();
    r.articulo = Texto(d, "cod_articulo");
    r.idCategoria = Texto(d, "id_categoria");
    r.conAtributo1 = Texto(d, "ConAtributo1");
    r.conAtributo2 = Texto(d, "ConAtributo2");
    if (!r.articulo.isEmpty() && r.conAtributo1.isEmpty() && r.conAtributo2.isEmpty()) {
        // a typed article: its definitions before the row is posted
        data::Query q(DMComun->Conexion0());
        q.SetSQL("SELECT cod_subcate1, cod_subcate2 FROM articulos_maestro WHERE cod_articulo = " +
                 data::Quote(r.articulo));
        if (q.Open() && !q.IsEmpty()) {
            r.conAtributo1 = q.Fields(0).AsString().trimmed();
            r.conAtributo2 = q.Fields(1).AsString().trimmed();
        }
    }
    const int siguiente = SiguienteColumnaFinVenta(r, columna, Perfil002());
    if (siguiente >= finventa::Columnas) {
        if (Avanza())
            IrAColumna(0);
        return;
    }
    IrAColumna(siguiente);
}

bool TRejillaFinVenta::BorraRenglon()
{
    if (!Editable() || !Perfil002())
        return false;
    return Borra();
}

void TRejillaFinVenta::keyPressEvent(QKeyEvent* event)
{
    const auto m = event->modifiers() & ~Qt::KeypadModifier;
    const int k = event->key();
    if ((k == Qt::Key_Insert || k == Qt::Key_Delete) && m != Qt::NoModifier) {
        event->accept();
        return;
    }
    if (m == Qt::NoModifier && Editable()) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Entra();
            event->accept();
            return;
        }
        if (k == Qt::Key_F4) {
            BorraRenglon();
            event->accept();
            return;
        }
    }
    if (!Editable() && m == Qt::NoModifier &&
        (k == Qt::Key_F2 || k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter ||
         k == Qt::Key_Down || k == Qt::Key_Delete || k == Qt::Key_Insert || k == Qt::Key_F4)) {
        // read-only: the keys do nothing of their own; Esc is the window's
        if (k == Qt::Key_Down)
            QTableView::keyPressEvent(event);
        else if (k == Qt::Key_Escape)
            event->ignore();
        return;
    }
    TRejillaDetalle::keyPressEvent(event);
}

// The cell editor: Enter with the skips before the shared grid sees it.
bool TRejillaFinVenta::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool abierto = TRejillaDetalle::edit(index, trigger, event);
    if (abierto)
        for (QWidget* w : viewport()->findChildren<QWidget*>())
            w->installEventFilter(this);
    return abierto;
}

bool TRejillaFinVenta::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress && objeto != this) {
        auto* k = static_cast<QKeyEvent*>(evento);
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && Editable()) {
            Entra();
            return true;
        }
    }
    return TRejillaDetalle::eventFilter(objeto, evento);
}

void TRejillaFinVenta::focusInEvent(QFocusEvent* event)
{
    TRejillaDetalle::focusInEvent(event);
    PrimerRenglon();
}

void TRejillaFinVenta::mousePressEvent(QMouseEvent* event)
{
    // a click opens it too: the list may hold the focus since before it
    // was made editable, and then no focus comes in
    PrimerRenglon();
    TRejillaDetalle::mousePressEvent(event);
}

void TRejillaFinVenta::PrimerRenglon()
{
    if (Editable() && qry_->Active() && qry_->IsEmpty() && qry_->State() == data::DataSetState::Browse)
        Agrega();
}
