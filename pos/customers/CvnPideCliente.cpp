#include "pos/customers/CvnPideCliente.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSerialPort>
#include <QSet>
#include <QStatusBar>
#include <QTableView>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnServicios.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposPerfil.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsFormatos.h"
#include "core/util/TPString.h"
#include "platform/data/Connection.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/customers/CvnPideDatosCliente.h"
#include "pos/customers/CvnSugiereCompraCliente.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

const QString kTodas = QStringLiteral("    Todas");

// Rows of customers that are not active are drawn in red.
class TModeloClientes final : public TModeloRejillaBusqueda {
public:
    using TModeloRejillaBusqueda::TModeloRejillaBusqueda;
    int columnaEstatus = -1;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::ForegroundRole && columnaEstatus >= 0 && index.isValid()) {
            const QString estatus = DisplayText(index.row(), columnaEstatus).trimmed();
            if (!estatus.isEmpty() && estatus != QLatin1String("A"))
                return QColor(Qt::red);
        }
        return TModeloRejillaBusqueda::data(index, role);
    }
};

data::DataSet* Venta()
{
    return DMVenta && DMVenta->DataVenta && DMVenta->DataVenta->Active() ? DMVenta->DataVenta.get()
                                                                       : nullptr;
}

int ClienteVenta()
{
    data::DataSet* v = Venta();
    return v ? v->FieldByName(QStringLiteral("NumeroCliente")).AsInteger() : 0;
}

QString SucursalClienteVenta()
{
    data::DataSet* v = Venta();
    return v ? v->FieldByName(QStringLiteral("SucursalCliente")).AsString().trimmed() : QString();
}

QString CampoTipoMov(const char* campo)
{
    if (!DMComun)
        return QString();
    const data::DataSet& t = *DMComun->DataTipoMov;
    if (!t.Active() || t.IsEmpty())
        return QString();
    const data::Field* f = t.FindField(QLatin1String(campo));
    return f ? f->AsString().trimmed() : QString();
}

QString SucursalMatriz()
{
    const data::DataSet& g = *DMComun->DataGenerales;
    if (!g.Active() || g.IsEmpty())
        return QString();
    return g.FieldByName(QStringLiteral("sucursal_matriz")).AsString().trimmed();
}

// A global invoice of tickets takes its configured customer.
void AsignaClienteFacturaFinDia()
{
    const int cliente = CampoTipoMov("cliente_factura_fin_dia").toInt();
    const QString codigo = CampoTipoMov("codigo_movimiento");
    data::DataSet* v = Venta();
    if (!v || cliente <= 0 || (codigo != QLatin1String("FAFD") && codigo != QLatin1String("FAFM")))
        return;
    if (!DMComun->LocalizaCliente(cliente, gSucursalClientes))
        return;
    if (!v->Edit())
        return;
    v->FieldByName(QStringLiteral("NumeroCliente")).SetAsInteger(cliente);
    v->FieldByName(QStringLiteral("SucursalCliente")).SetAsString(gSucursalClientes);
    v->Post();
}

// The operation prints an electronic document: customer 0 may go to it.
bool FormatoElectronico()
{
    return gFormatoImpresion.contains(QLatin1String("CFDI_")) ||
           gFormatoImpresion.contains(QLatin1String("CFD_")) ||
           gFormatoImpresion.contains(QLatin1String("CFCBB_"));
}

} // namespace

const QStringList& ColumnasTablaClientes()
{
    static const QStringList columnas = {
        "numero_cliente", "sucursal", "nombre", "rfc", "codigo_alterno", "telefono", "tarjeta_cf",
        "grupo_pertenece", "area_pertenece", "nombre_comercial", "direccion", "colonia",
        "delegacion", "ciudad", "codigo_postal", "direccion_entrega", "colonia_entrega",
        "delegacion_entrega", "ciudad_entrega", "codigo_postal_entrega", "status", "muestra_saldo",
        "descuento", "bonificacion", "limite_credito1", "limite_credito2", "saldo_actual1",
        "saldo_actual2", "cuenta_contable", "fecha_alta", "fecha_ult_compra", "puntos_acumulados",
        "puntos_utilizados", "fecha_acumula", "status_tarjeta_cf", "dias_credito", "contacto1",
        "contacto2", "numero_fax", "email", "tipo_cliente", "ano_compra1", "veces_compra1",
        "total_compra1", "ano_compra2", "veces_compra2", "total_compra2", "ano_compra3",
        "veces_compra3", "total_compra3", "modificado", "cod_vendedor"};
    return columnas;
}

QString ColumnasBuscaClientes(const QString& configurada)
{
    const QString lista = configurada.trimmed();
    if (lista.isEmpty() || lista == QLatin1String("*"))
        return QStringLiteral("*");
    static const QSet<QString> validas(ColumnasTablaClientes().begin(),
                                       ColumnasTablaClientes().end());
    QStringList columnas;
    for (const QString& parte : lista.split(QLatin1Char(','))) {
        const QString nombre = parte.trimmed().toLower();   // mayúsculas: nombre de columna
        if (!data::IsIdentifier(nombre) || !validas.contains(nombre)) {
            EscribeBitacora("OrdenCamposBuscaClientes no válido, se usan todas las columnas: " +
                            configurada);
            return QStringLiteral("*");
        }
        columnas << nombre;
    }
    return columnas.join(QLatin1Char(','));
}

TFrmPideCliente::TFrmPideCliente(QWidget* owner)
    : TFrmBusquedaBase(owner), qryConsulta(std::make_unique<data::Query>())
{
    setObjectName(QStringLiteral("FrmPideCliente"));
    BuscaAlSalir = true;
    setWindowTitle(QStringLiteral("Datos del Cliente"));
    qryConsulta->SetName(QStringLiteral("qryConsulta"));
    qryConsulta->SetMemoryOnly(true);
    if (DMComun)
        qryConsulta->SetConnection(DMComun->ADOConnectionCorvanta.get());

    QHBoxLayout* fila = AgregaFilaBusqueda(QStringLiteral("Buscar "), 60);
    auto* etiqueta = new QLabel(QStringLiteral("Sucursal"), this);
    cmbSucursal = new QComboBox(this);
    cmbSucursal->setObjectName(QStringLiteral("cmbSucursal"));
    cmbSucursal->setMinimumContentsLength(24);
    fila->addWidget(etiqueta);
    fila->addWidget(cmbSucursal);
    GridClientes = AgregaRejilla("GridClientes", false);
    auto* modelo = new TModeloClientes(qryConsulta.get(), this);
    modelo->titulosClientes = true;
    modelo_ = modelo;
    UsaModelo(modelo_);
    btnBuscar = AgregaBoton("btnBuscar", QStringLiteral("F1 Busca"));
    BtnNuevo = AgregaBoton("BtnNuevo", QStringLiteral("F8 &Nuevo/Modifica"));
    AgregaAceptarCancelar("BtnAceptar", QStringLiteral("&Selecciona"), "BtnCancelar",
                          QStringLiteral("Esc &Salir"));
    // Both captions mark the S: Alt+S chooses, as Esc is the way out. Two
    // buttons on one letter would only pass the focus between them.
    BtnCancelar->setShortcut(QKeySequence());
    AgregaBarraEstado();
    PreparaScanner(100, [this](QSerialPort& puerto) { RecibeScanner(puerto.readAll()); });
    connect(btnBuscar, &QPushButton::clicked, this, [this] { BuscaDatos(false); });
    connect(BtnNuevo, &QPushButton::clicked, this, [this] { NuevoCliente(); });

    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* inicia = new QAction(QStringLiteral("Inicia Busqueda"), this);
    inicia->setObjectName(QStringLiteral("mnuIniciaBusqueda"));
    connect(inicia, &QAction::triggered, this, [this] { BuscaDatos(false); });
    auto* nuevo = new QAction(QStringLiteral("Nuevo cliente"), this);
    nuevo->setObjectName(QStringLiteral("mnuNuevoCliente"));
    connect(nuevo, &QAction::triggered, this, [this] { NuevoCliente(); });
    addAction(inicia);
    addAction(nuevo);
    resize(820, 520);
}

TFrmPideCliente::~TFrmPideCliente() = default;

void TFrmPideCliente::LlenaSucursales()
{
    cmbSucursal->clear();
    const QString matriz = SucursalMatriz();
    if (gEnlaceConcentrador > 0 && !matriz.isEmpty()) {
        data::Query q;
        q.SetConnection(DMComun->ADOConnectionCorvanta.get());
        QString error;
        if (DMComun->AbreConsulta(false, false, q,
                                  QStringLiteral("select * from sucursales order by id_sucursal"),
                                  error)) {
            for (q.First(); !q.Eof(); q.Next())
                cmbSucursal->addItem(
                    RellenaDerecha(q.FieldByName(QStringLiteral("id_sucursal")).AsString().trimmed(), 4) +
                    q.FieldByName(QStringLiteral("nombre")).AsString().trimmed());
        } else {
            MuestraAviso(false, false, error);
        }
        cmbSucursal->addItem(kTodas);
        cmbSucursal->setEnabled(!gClientesCentralizados);
        for (int i = 0; i < cmbSucursal->count(); ++i)
            if (ExtraeCampo(cmbSucursal->itemText(i), QStringLiteral(" "), 1) == gSucursalClientes) {
                cmbSucursal->setCurrentIndex(i);
                break;
            }
    } else {
        QString item = RellenaDerecha(gSucursalClientes, 4);
        if (DMComun->LocalizaSucursal(gSucursalClientes))
            item += DMComun->DataSucursales->FieldByName(QStringLiteral("nombre")).AsString().trimmed();
        else
            item = gSucursalClientes;
        cmbSucursal->addItem(item);
        cmbSucursal->setEnabled(false);
    }
    DMComun->LocalizaSucursal(gSucursal);
}

QString TFrmPideCliente::SucursalElegida() const
{
    const QString item = cmbSucursal->currentText();
    if (item == kTodas)
        return QString();
    return item.trimmed().section(QLatin1Char(' '), 0, 0);
}

QString TFrmPideCliente::CampoBusqueda() const
{
    if (ColumnaBusqueda < 0 || ColumnaBusqueda >= qryConsulta->FieldCount())
        return QString();
    return qryConsulta->Fields(ColumnaBusqueda).FieldName();
}

void TFrmPideCliente::FormShow()
{
    Direccion = QStringLiteral(" ASC");
    LlenaSucursales();
    AsignaClienteFacturaFinDia();
    DMComun->DataClientes->Close();
    ColumnaBusqueda = Columnas == QLatin1String("*") ? gIndiceBusquedaInicialClientes : 0;
    const int cliente = ClienteVenta();
    ClaveInicial = cliente > 0 ? QString::number(cliente) : QString();
    BuscaDatos(true);
    ClaveInicial.clear();
    CierraPuertoScaner();
    AbrePuertoScaner();
    if (cliente > 0)
        GridClientes->setFocus();
    else
        edtBuscar->setFocus();
}

QString TFrmPideCliente::SentenciaBusqueda(bool inicial, QString& valor, QString& sucursal) const
{
    const data::Kind tipo = TipoBase();
    QString columnas = Columnas;
    if (columnas != QLatin1String("*")) {
        // The keys the choice reads, when the list leaves them out (hidden in the grid).
        const QStringList lista = columnas.split(QLatin1Char(','));
        for (const char* clave : {"numero_cliente", "sucursal", "status"})
            if (!lista.contains(QLatin1String(clave)))
                columnas += QLatin1Char(',') + QLatin1String(clave);
    }
    valor.clear();
    sucursal = SucursalElegida();
    QStringList condiciones;
    if (inicial && !ClaveInicial.isEmpty()) {
        condiciones << QStringLiteral("numero_cliente=:valor");
        valor = ClaveInicial;
    } else if (!edtBuscar->text().isEmpty() && !CampoBusqueda().isEmpty() &&
               data::IsIdentifier(CampoBusqueda())) {
        condiciones << CampoBusqueda() + QStringLiteral(" like :valor");
        valor = QLatin1Char('%') + edtBuscar->text() + QLatin1Char('%');
    }
    if (!sucursal.isEmpty())
        condiciones << QStringLiteral("sucursal=:sucursal");
    QString sql = data::dialect::DatePrefix(tipo) + "select " +
                  (inicial ? data::dialect::Top(tipo, 200) : QString()) + columnas +
                  " from clientes ";
    if (!condiciones.isEmpty())
        sql += " where " + condiciones.join(QStringLiteral(" and "));
    if (inicial)
        sql += data::dialect::Pick(tipo, " order by numero_cliente" + Direccion,
                                   " order by numero_cliente desc" + data::dialect::Limit(tipo, 200));
    else
        sql += " order by " + (CampoBusqueda().isEmpty() ? QStringLiteral("numero_cliente")
                                                         : CampoBusqueda()) +
               Direccion;
    return sql;
}

bool TFrmPideCliente::AbreClientes(const QString& sql, const QString& valor,
                                   const QString& sucursal)
{
    qryConsulta->Close();
    qryConsulta->ClearParams();
    if (sql.contains(QLatin1String(":valor")))
        qryConsulta->SetParam(QStringLiteral("valor"), valor);
    if (sql.contains(QLatin1String(":sucursal")))
        qryConsulta->SetParam(QStringLiteral("sucursal"), sucursal);
    QString error;
    return DMComun->AbreConsulta(true, true, *qryConsulta, sql, error);
}

void TFrmPideCliente::BuscaDatos(bool inicial)
{
    TextoBuscado();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A card read by the scanner carries the alternate code in front.
    if (edtBuscar->text().size() > 8 && CampoBusqueda() == QLatin1String("codigo_alterno"))
        edtBuscar->setText(edtBuscar->text().left(8).trimmed());
    QString valor, sucursal;
    const QString sql = SentenciaBusqueda(inicial, valor, sucursal);
    AbreClientes(sql, valor, sucursal);

    // The grid shows the listed columns; keys added for the choice stay hidden.
    columnasVisibles_ = qryConsulta->FieldCount();
    if (Columnas != QLatin1String("*"))
        columnasVisibles_ = qMin(columnasVisibles_, int(Columnas.split(QLatin1Char(',')).size()));
    for (int i = 0; i < qryConsulta->FieldCount(); ++i)
        GridClientes->setColumnHidden(i, i >= columnasVisibles_);
    UltimaColumna = qMax(0, columnasVisibles_ - 1);
    AnchoTitulos();
    if (auto* m = static_cast<TModeloClientes*>(modelo_)) {
        const data::Field* f = qryConsulta->FindField(QStringLiteral("status"));
        m->columnaEstatus = f ? f->Index() : -1;
    }
    if (inicial && !ClaveInicial.isEmpty() && qryConsulta->Active() && !qryConsulta->IsEmpty() &&
        !CampoBusqueda().isEmpty())
        edtBuscar->setText(qryConsulta->FieldByName(CampoBusqueda()).AsString().trimmed());
    QApplication::restoreOverrideCursor();
    MarcaColumnaBusqueda();
}

void TFrmPideCliente::AnchoTitulos()
{
    // a column is never narrower than its title, marked in bold or not
    QHeaderView* titulos = GridClientes->horizontalHeader();
    QFont negrita = titulos->font();
    negrita.setBold(true);
    const QFontMetrics medida(negrita);
    for (int i = 0; i < columnasVisibles_; ++i) {
        const int ancho =
            medida.horizontalAdvance(modelo_->headerData(i, Qt::Horizontal).toString()) + 16;
        if (titulos->sectionSize(i) < ancho)
            titulos->resizeSection(i, ancho);
    }
}

void TFrmPideCliente::MarcaColumnaBusqueda()
{
    EnvuelveColumnaBusqueda();
    const QString campo = CampoBusqueda();
    MuestraColumnaBusqueda(*qryConsulta, campo);
}

void TFrmPideCliente::RecibeScanner(const QByteArray& datos)
{
    if (!edtBuscar->hasFocus())
        return;
    edtBuscar->setText(QString::fromLatin1(datos.left(80)).trimmed());
    BuscaDatos(false);
}

bool TFrmPideCliente::BuscaConEnter()
{
    BuscaDatos(false);
    return true;
}

bool TFrmPideCliente::TeclaForma(QKeyEvent* k)
{
    // Enter on a focused button presses it
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
        auto* boton = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (boton && boton->window() == this && boton->isEnabled()) {
            boton->click();
            return true;
        }
    }
    if (k->key() == Qt::Key_F8) {
        NuevoCliente();
        return true;
    }
    if (k->key() == Qt::Key_F1 && (edtBuscar->hasFocus() || cmbSucursal->hasFocus())) {
        BuscaDatos(false);
        return true;
    }
    return false;
}

bool TFrmPideCliente::EventoControl(QObject* watched, QEvent* event)
{
    if (watched != cmbSucursal)
        return false;
    if (event->type() == QEvent::FocusIn && StatusBar1)
        StatusBar1->showMessage(QString::fromUtf8(kAyudaCajaBusqueda));
    if (event->type() == QEvent::FocusOut && EsSalida(event)) {
        if (StatusBar1)
            StatusBar1->clearMessage();
        BuscaDatos(false);   // leaving the list searches in the branch chosen
    }
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            BuscaDatos(false);
            return true;
        }
        if (k->key() == Qt::Key_F2) {
            MueveColumnaBusqueda(k->modifiers() & Qt::ShiftModifier ? -1 : 1);
            return true;
        }
    }
    return false;
}

QString TFrmPideCliente::ValorRenglon(const QString& campo) const
{
    if (!qryConsulta->Active() || qryConsulta->IsEmpty())
        return QString();
    const data::Field* f = qryConsulta->FindField(campo);
    return f ? f->AsString().trimmed() : QString();
}

void TFrmPideCliente::NuevoCliente()
{
    if (!PermiteAlta || !BtnNuevo->isEnabled())
        return;
    data::DataSet* v = Venta();
    const QString cajero = v ? v->FieldByName(QStringLiteral("Cajero")).AsString().trimmed() : QString();
    if (!TieneDerecho(cajero, 27))
        return;
    const QString numero = !edtBuscar->text().isEmpty() || GridClientes->hasFocus()
                               ? ValorRenglon(QStringLiteral("numero_cliente"))
                               : QString();
    if (!PideDatosCliente(true, true, false, 1, numero, 0))
        return;
    const data::DataSet& c = *DMComun->DataClientes;
    if (!c.Active() || c.IsEmpty())
        return;
    QString columnas = Columnas;
    if (columnas != QLatin1String("*"))
        columnas += QStringLiteral(",numero_cliente,sucursal,status");
    const QString sql = "select " + columnas +
                        " from clientes where numero_cliente=:valor and sucursal=:sucursal";
    AbreClientes(sql, c.FieldByName(QStringLiteral("numero_cliente")).AsString().trimmed(),
                 c.FieldByName(QStringLiteral("sucursal")).AsString().trimmed());
    MarcaColumnaBusqueda();
    accept();
}

void TFrmPideCliente::accept()
{
    const QString numero = ValorRenglon(QStringLiteral("numero_cliente"));
    edtBuscar->setText(numero);
    if (numero.isEmpty()) {
        if (ClienteObligatorio) {
            RechazaBusqueda(edtBuscar, QStringLiteral("Se requiere un cliente"));
            return;
        }
        NumeroElegido = 0;
        SucursalElegidaCliente.clear();
        QDialog::accept();
        return;
    }
    const QString sucursal = ValorRenglon(QStringLiteral("sucursal"));
    QString mensaje;
    if (!DMComun->LocalizaCliente(numero.toInt(), sucursal))
        mensaje = "Cliente " + numero + " no existente";
    else if (DMComun->DataClientes->FieldByName(QStringLiteral("status")).AsString().trimmed() ==
             QLatin1String("N"))
        mensaje = "Cliente " + numero + " inactivo";
    if (!mensaje.isEmpty()) {
        edtBuscar->clear();
        RechazaBusqueda(edtBuscar, mensaje);
        return;
    }
    NumeroElegido = numero.toInt();
    SucursalElegidaCliente = sucursal;
    QDialog::accept();
}

void TFrmPideCliente::reject()
{
    if (GridClientes->hasFocus()) {
        edtBuscar->setFocus();
        return;
    }
    const int cliente = ClienteVenta();
    if (cliente > 0) {
        if (!DMComun->LocalizaCliente(cliente, SucursalClienteVenta()))
            return;
    } else {
        DMComun->DataClientes->Close();
    }
    if (ClienteObligatorio) {
        QDialog::reject();
        return;
    }
    // An optional prompt ends as accepted: the sale keeps its customer, or none.
    edtBuscar->setText(cliente > 0 ? QString::number(cliente) : QString());
    NumeroElegido = cliente;
    SucursalElegidaCliente = SucursalClienteVenta();
    QDialog::accept();
}

bool PideCliente(bool clienteRequerido, bool muestraCompras, bool permiteAlta)
{
    if (!DMComun)
        return SinBaseDatos();
    bool resultado = false;
    int numero = 0;
    {
        TFrmPideCliente forma(ui::Parent());
        forma.ClienteObligatorio = clienteRequerido;
        forma.PermiteAlta = permiteAlta;
        forma.BtnNuevo->setEnabled(permiteAlta);
        forma.Columnas = ColumnasBuscaClientes(gOrdenCamposBuscaClientes);
        forma.FormShow();
        resultado = ui::RunModal(forma) == QDialog::Accepted;
        numero = forma.NumeroElegido;
        data::DataSet& c = *DMComun->DataClientes;
        if (resultado) {
            const QString tipo = CampoTipoMov("tipo_de_operacion");
            static const QStringList kSinClienteCero = {"A", "B", "F", "O", "T"};
            if (kSinClienteCero.contains(tipo) && numero <= 0 && !FormatoElectronico()) {
                MuestraAviso(false, false,
                             QStringLiteral("No se puede utilizar el cliente cero en esta operación"));
                resultado = false;
            }
        }
        if (resultado && !forma.edtBuscar->text().isEmpty() && c.Active() && !c.IsEmpty() &&
            DMVenta)
            DMVenta->AsignaClienteVenta(
                c.FieldByName(QStringLiteral("numero_cliente")).AsInteger(),
                c.FieldByName(QStringLiteral("grupo_pertenece")).AsInteger(),
                c.FieldByName(QStringLiteral("sucursal")).AsString().trimmed(),
                c.FieldByName(QStringLiteral("nombre")).AsString().trimmed(),
                c.FieldByName(QStringLiteral("rfc")).AsString().trimmed(),
                c.FieldByName(QStringLiteral("bonificacion")).AsFloat());
    }
    data::DataSet& c = *DMComun->DataClientes;
    if (resultado && muestraCompras && numero > 0 && c.Active())
        MuestraComprasCliente();
    if (!resultado)
        c.Close();
    return resultado;
}
