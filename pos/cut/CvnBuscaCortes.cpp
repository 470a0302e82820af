#include "pos/cut/CvnBuscaCortes.h"

#include <QComboBox>
#include <QDir>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/backup/CvnRespalda.h"
#include "core/datamodule/CvnDMComun.h"
#include "core/datamodule/CvnDMOperaDia.h"
#include "core/datamodule/CvnDMOperaSucursales.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPreguntaSN.h"
#include "core/dialogs/CvnResultadoModal.h"
#include "core/search/CvnRejillaBusqueda.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnFormato.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposBaseDatos.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposFormatos.h"
#include "core/util/CvnTiposSucursal.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnTiposVenta.h"
#include "core/util/CvnUtilsFechas.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Query.h"
#include "platform/data/Sql.h"
#include "platform/ui/Dialogs.h"
#include "pos/cut/CvnCorte.h"
#include "pos/cut/CvnCorteInterno.h"
#include "pos/cut/CvnCortesCaja.h"
#include "pos/cut/CvnImprimeCorte.h"
#include "pos/cut/CvnPideFechas.h"
#include "pos/sale/CvnDMVentas.h"

namespace {

QString Texto(const data::DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString().trimmed();
}

QString General(const char* campo)
{
    return Texto(*DMComun->DataGenerales, campo);
}

const char* const kCamposOrden[] = {"nombre_cajero",    "folio_corte",          "caja_corte",
                                    "fecha_hora_corte", "fecha_hora_fin_corte", "total_venta"};

} // namespace

bool ObtieneCorte(bool pideAutorizacion, int funcion, int modo)
{
    if (modo == 0 || modo == 1) {
        QString mensaje;
        if (!AbreCortesPorEstatus(QLatin1Char('A'), gSucursal, mensaje, QDate())) {
            MuestraAviso(false, !mensaje.isEmpty(),
                         mensaje.isEmpty() ? QStringLiteral("No existen cortes pendientes de obtener")
                                           : mensaje);
            return false;
        }
    }
    if (pideAutorizacion ? !PideAutorizacion(funcion) : !TieneDerecho(gUsuario, funcion))
        return false;
    CargaFormasPago(data::Fragment());
    bool ok = false;
    {
        TFrmBuscaCortes forma(modo, pideAutorizacion, ui::Parent());
        ok = ui::RunModal(forma) == kResultadoModalOk;
    }
    DMVenta->LimpiaFormasPago();
    return ok;
}

bool AbreCortesPorEstatus(QChar estatus, const QString& sucursal, QString& mensaje,
                          const QDate& fecha)
{
    mensaje.clear();
    QString sql = data::dialect::DatePrefix(TipoBase()) + "select * from cortes_resumen where sucursal=" +
                  data::QuoteTrimmed(sucursal) + " and estatus_corte=" + data::Quote(QString(estatus));
    if (fecha.isValid()) {
        QDateTime inicio(fecha, QTime(0, 0)), fin(fecha, QTime(0, 0));
        AjustaInicioDia(inicio);
        AjustaFinDia(fin);
        sql += " and fecha_hora_corte>=" + data::QuoteDateTimeOrZero(inicio) +
               " and fecha_hora_corte<=" + data::QuoteDateTimeOrZero(fin) + " order by fecha_hora_corte";
    } else {
        sql += " order by sucursal, estatus_corte";
    }
    data::Query& c = *DMComun->DataCorteResumen;
    if (!corte::Abre(c, sql, mensaje))
        return false;
    c.First();
    return !c.IsEmpty();
}

bool PideFechas(const QString& titulo, QDate& desde, QDate& hasta)
{
    return corte::PideFechasPropia(titulo, desde, hasta);
}

bool VerificaVentasMostrador(const QDateTime& fin, const QDateTime& inicio)
{
    if (inicio.date() != fin.date() || !FuncionRequiereClave(48))
        return true;
    data::Query q(DMComun->Conexion0());
    q.SetSQL(data::dialect::DatePrefix(TipoBase()) +
             "select count(*) cuantos from mostrador_maestro where fecha_hora_operacion>=" +
             data::QuoteDateTimeOrZero(QDateTime(inicio.date(), QTime(0, 0))) +
             " and fecha_hora_operacion<=" + data::QuoteDateTimeOrZero(fin) + " and estatus_operacion='P'");
    if (!q.Open() || q.FieldByName("cuantos").AsInteger() == 0)
        return true;
    return PreguntaSN(0, QStringLiteral("Aún hay ventas de mostrador por cobrar el ") +
                             FormateaFechaHora(QStringLiteral("dd mmm yyyy"), fin) +
                             QStringLiteral("\r\n") + QStringLiteral(" Desea continuar ?"), ui::Answer::Yes) &&
           PideAutorizacion(48);
}

bool CorteFinDia(bool muestra, const QString& sucursalInicial, const QString& sucursalFinal,
                 const QDate& desde, const QDate& hasta)
{
    QDateTime inicio(desde, QTime(0, 0)), fin(hasta, QTime(0, 0));
    AjustaInicioDia(inicio);
    AjustaFinDia(fin);
    if (muestra) {
        if (HayCortesPendientes(sucursalInicial, sucursalFinal, inicio, fin) ||
            !VerificaVentasMostrador(fin, inicio) || !PideAutorizacion(43))
            return true;
    } else {
        const QString matriz = General("sucursal_matriz");
        const bool enMatriz = matriz == General("numero_sucursal");
        const bool revisa = !enMatriz || (sucursalInicial.trimmed() == sucursalFinal.trimmed() &&
                                          sucursalInicial.trimmed() == matriz);
        if (revisa && HayCortesPendientes(sucursalInicial, sucursalFinal, inicio, fin))
            return true;
    }
    CargaFormasPago(data::Fragment());
    CargaEntregasCortes(sucursalInicial, sucursalFinal, QString(), 2, 0, inicio, fin);
    ImprimeCorte(sucursalInicial, sucursalFinal, QString(), false, 2, 0, inicio, fin);
    DMVenta->LimpiaFormasPago();
    if (muestra && gRespaldoEnCorteFinDia) {
        if (!QDir(gDirectorioRespaldo).exists()) {
            MuestraAviso(false, false, QStringLiteral("Directorio de respaldo ") +
                                           gDirectorioRespaldo + QStringLiteral(" incorrecto"));
        } else if (TieneDerecho(gUsuario, 271)) {
            QString mensaje;   // shown and logged by the backup itself
            RespaldaBaseDatos(false, mensaje);
        }
    }
    return true;
}

// ----------------------------------------------------------------------------
// the selection window

TFrmBuscaCortes::TFrmBuscaCortes(int modo, bool autoriza, QWidget* owner)
    : TFrmBusquedaBase(owner), modo_(modo), autoriza_(autoriza),
      estatus_(modo < 2 ? QLatin1Char('A') : QLatin1Char('C'))
{
    setObjectName(QStringLiteral("FrmBuscaCortes"));
    setWindowTitle(QStringLiteral("Búsqueda de Cortes de Caja"));
    resize(820, 440);
    Direccion = QStringLiteral(" DESC");
    // the list shows no help on the status bar
    AyudaRejilla = nullptr;
    auto* arriba = new QHBoxLayout;
    lblDesde = new QLabel(QStringLiteral("Fecha"), this);
    DTPDesde = new QDateEdit(this);
    DTPDesde->setObjectName(QStringLiteral("DTPDesde"));
    DTPDesde->setCalendarPopup(true);
    DTPDesde->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lblSucursal = new QLabel(QStringLiteral("Sucursal"), this);
    cmbSucursal = new QComboBox(this);
    cmbSucursal->setObjectName(QStringLiteral("cmbSucursal"));
    arriba->addWidget(lblDesde);
    arriba->addWidget(DTPDesde);
    arriba->addWidget(lblSucursal);
    arriba->addWidget(cmbSucursal, 1);
    Diseno()->addLayout(arriba);
    GridCortes = AgregaRejilla("GridCortes", true);
    auto* modelo = new TModeloRejillaBusqueda(DMComun->DataCorteResumen.get(), this);
    Modelo = modelo;
    // a date and time (19 digits and signs) is wider than 19 average letters
    Modelo->SetColumns({{QStringLiteral("nombre_cajero"), QStringLiteral("Nombre"), 30, {}},
                        {QStringLiteral("folio_corte"), QStringLiteral("Folio"), 8, {}},
                        {QStringLiteral("caja_corte"), QStringLiteral("Caja"), 5, {}},
                        {QStringLiteral("fecha_hora_corte"), QStringLiteral("Fecha Hora Inicio"), 23,
                         QStringLiteral("dd/MM/yyyy hh:mm:ss")},
                        {QStringLiteral("fecha_hora_fin_corte"),
                         QStringLiteral("Fecha Hora Termino"), 23,
                         QStringLiteral("dd/MM/yyyy hh:mm:ss")},
                        {QStringLiteral("total_venta"), QStringLiteral("Total Venta"), 14,
                         gFormatoMoneda}});
    UsaModelo(modelo);
    // the cashier's name takes the room the other columns leave
    GridCortes->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    auto* botones = new QHBoxLayout;
    BtnAceptar = new QPushButton(QStringLiteral("&Selecciona"), this);
    BtnAceptar->setObjectName(QStringLiteral("BtnAceptar"));
    BtnAceptar->setDefault(true);
    // Alt+S is "Selecciona"'s; leaving is Esc, as the caption says
    BtnCancelar = new QPushButton(QStringLiteral("Esc Salir"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    botones->addStretch();
    botones->addWidget(BtnAceptar);
    botones->addWidget(BtnCancelar);
    Diseno()->addLayout(botones);
    AgregaBarraEstado();
    connect(BtnAceptar, &QPushButton::clicked, this, [this] {
        // Enter in the date or the branch list presses the default button:
        // nobody chose a cut of the list those just changed
        QWidget* foco = focusWidget();
        if (foco != GridCortes && foco != BtnAceptar) {
            GridCortes->setFocus(Qt::OtherFocusReason);
            RefrescaCortes();
            return;
        }
        Selecciona();
    });
    connect(BtnCancelar, &QPushButton::clicked, this, [this] { done(kResultadoModalCancelado); });
    connect(DTPDesde, &QDateEdit::editingFinished, this, [this] { RefrescaCortes(); });
    connect(cmbSucursal, &QComboBox::activated, this, [this] { RefrescaCortes(); });
}

QString TFrmBuscaCortes::Sucursal() const
{
    return cmbSucursal->currentText().section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

void TFrmBuscaCortes::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (mostrado_)
        return;
    mostrado_ = true;
    const bool cerrados = modo_ >= 2;
    setWindowTitle(cerrados ? QStringLiteral("Búsqueda de cortes de caja ya obtenidos previamente")
                            : QStringLiteral("Búsqueda de cortes de caja pendientes de obtener"));
    QDateTime hoy;
    DMComun->FechaHoraServidor(hoy);
    DTPDesde->setDate(hoy.isValid() ? hoy.date() : HoyReloj());
    lblDesde->setVisible(cerrados);
    DTPDesde->setVisible(cerrados);
    GridCortes->setColumnHidden(4, !cerrados);
    GridCortes->setColumnHidden(5, !cerrados);
    // the list opens sorted by the first column: its title alone is yellow;
    // a click on a title paints every title that sorts
    columnaOrden_ = 0;
    ColumnaBusqueda = 0;
    PintaTitulos(0);
    CargaSucursales();
    RefrescaCortes();
    if (cerrados)
        DTPDesde->setFocus(Qt::OtherFocusReason);
    else
        GridCortes->setFocus(Qt::OtherFocusReason);
}

void TFrmBuscaCortes::CargaSucursales()
{
    cmbSucursal->clear();
    if (!autoriza_ && gSucursal.trimmed() == General("sucursal_matriz")) {
        data::Query q(DMComun->Conexion0());
        q.SetSQL(QStringLiteral("select * from sucursales order by id_sucursal"));
        if (!q.Open()) {
            MuestraAviso(false, true, q.LastError());
        } else {
            for (q.First(); !q.Eof(); q.Next()) {
                const QString id = Texto(q, "id_sucursal");
                cmbSucursal->addItem(id.leftJustified(4, QLatin1Char(' ')) + Texto(q, "nombre"));
                if (id == gSucursal.trimmed())
                    cmbSucursal->setCurrentIndex(cmbSucursal->count() - 1);
            }
            cmbSucursal->setEnabled(true);
            DMComun->LocalizaSucursal(gSucursal);
            if (cmbSucursal->count() > 0)
                return;
        }
    }
    cmbSucursal->addItem(gSucursal.trimmed().leftJustified(4, QLatin1Char(' ')) + gNombreSucursal);
    cmbSucursal->setCurrentIndex(0);
    cmbSucursal->setEnabled(false);
}

void TFrmBuscaCortes::RefrescaCortes()
{
    QString mensaje;
    AbreCortesPorEstatus(estatus_, Sucursal(), mensaje, modo_ >= 2 ? DTPDesde->date() : QDate());
    if (!mensaje.isEmpty())
        MuestraAviso(false, true, mensaje);
    if (Modelo && !DMComun->DataCorteResumen->IsEmpty())
        GridCortes->setCurrentIndex(Modelo->index(0, 0));
}

void TFrmBuscaCortes::TituloClick(int columna)
{
    InvierteDireccion();
    const int maxima = modo_ < 2 ? 3 : 5;
    columnaOrden_ = columna > maxima ? 0 : columna;
    data::Query& c = *DMComun->DataCorteResumen;
    if (!c.SetSort(QLatin1String(kCamposOrden[columnaOrden_]) + Direccion))
        MuestraAviso(false, false, c.LastError());
    ColumnaBusqueda = columnaOrden_;
    PintaTitulos(maxima);
}

bool TFrmBuscaCortes::VerificaVentasPendientes()
{
    const data::Query& c = *DMComun->DataCorteResumen;
    data::Query q(DMComun->Conexion0());
    q.SetSQL("select * from ventas_pendientes where id_caja=" +
             data::QuoteAsText(c.FieldByName("caja_corte").AsInteger()) +
             " and cajero=" + data::Quote(Texto(c, "cajero_corte")) +
             " order by id_caja, cajero, fecha_hora");
    if (!q.Open()) {
        // an unreadable list is no proof that nothing was left pending
        MuestraAviso(false, true, q.LastError());
        return false;
    }
    if (q.IsEmpty())
        return true;
    return PreguntaSN(0, QStringLiteral(
                             "Se dejaron ventas pendientes por cobrar en este corte. \r\nDesea "
                             "continuar ?"), ui::Answer::Yes) &&
           PideAutorizacion(51);
}

void TFrmBuscaCortes::Selecciona()
{
    data::Query& c = *DMComun->DataCorteResumen;
    if (c.IsEmpty() || Texto(c, "cajero_corte").isEmpty()) {
        MuestraAviso(false, false, QStringLiteral("Corte no existente"));
        RefrescaCortes();
        return;
    }
    const QString cajero = Texto(c, "cajero_corte");
    const int folio = c.FieldByName("folio_corte").AsInteger();
    const QDateTime inicio = c.FieldByName("fecha_hora_corte").AsDateTime();
    QString mensaje;
    if (!AbreCorteResumen(cajero, QLatin1Char(' '), folio, mensaje, inicio)) {
        if (!mensaje.isEmpty())
            MuestraAviso(false, true, mensaje);
        RefrescaCortes();
        return;
    }
    const QString sucursal = Texto(c, "sucursal");
    if (modo_ == 5) {
        ImprimeCorteDesglosado(cajero, Sucursal(), folio, c.FieldByName("caja_corte").AsInteger());
        RefrescaCortes();
        return;
    }
    if (modo_ >= 2) {
        CargaEntregasCortes(sucursal, sucursal, cajero, modo_, folio, inicio, inicio);
        ImprimeCorte(sucursal, sucursal, cajero, false, modo_, folio, inicio, inicio);
        RefrescaCortes();
        return;
    }
    bool sigue = true;
    if (modo_ == 0 && General("exige_retiro_fodo_inicio") == QLatin1String("S") &&
        c.FieldByName("fondo_inicio").AsFloat() > 0) {
        MuestraAviso(false, false, QStringLiteral("Retire primero el fondo de inicio"));
        sigue = false;
    }
    if (sigue && modo_ == 0 && FuncionRequiereClave(51))
        sigue = VerificaVentasPendientes();
    if (sigue && modo_ == 0 && gCajeroDebeAutorizarSacarSuCorte) {
        if (DMComun->LocalizaUsuario(cajero)) {
            sigue = AutorizaCorte(cajero);
        } else {
            // nobody can authorise for a key that is no user: the cut waits
            MuestraAviso(false, false, QStringLiteral("Codigo de cajero ") + cajero +
                                           QStringLiteral(" no existente para autorizar"));
            sigue = false;
        }
    }
    if (sigue)
        DeclaraCorte(modo_);
    if (!AbreCortesPorEstatus(QLatin1Char('A'), gSucursal, mensaje, QDate())) {
        if (!mensaje.isEmpty())
            MuestraAviso(false, true, mensaje);
        else if (sigue) {
            done(kResultadoModalOk);
            return;
        }
    }
    if (Modelo && !c.IsEmpty())
        GridCortes->setCurrentIndex(Modelo->index(0, 0));
}

void TFrmBuscaCortes::reject()
{
    if (modo_ >= 2 && GridCortes->hasFocus()) {
        DTPDesde->setFocus(Qt::OtherFocusReason);
        return;
    }
    done(kResultadoModalCancelado);
}

bool TFrmBuscaCortes::TeclaRejilla(QKeyEvent* k)
{
    switch (k->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Selecciona();
        return true;
    case Qt::Key_Escape:
        if (modo_ >= 2)
            DTPDesde->setFocus(Qt::OtherFocusReason);
        else
            done(kResultadoModalCancelado);
        return true;
    default:
        return false;
    }
}
