#include "exchange/CvnImportaFarmacias.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "core/datamodule/CvnDMComun.h"
#include "core/dialogs/CvnAvisos.h"
#include "core/dialogs/CvnPideFecha.h"
#include "core/security/CvnPideUsuario.h"
#include "core/util/CvnReloj.h"
#include "core/util/CvnTiposDirectorios.h"
#include "core/util/CvnTiposEstado.h"
#include "core/util/CvnTiposUsuario.h"
#include "core/util/CvnUtilsFechas.h"
#include "core/movements/CvnTransaccion.h"
#include "exchange/CvnTextosIntercambio.h"
#include "exchange/fmMenuExporta.h"
#include "platform/data/Connection.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/Prepared.h"
#include "platform/data/Query.h"
#include "platform/files/Encoding.h"
#include "platform/files/Utf8Mark.h"
#include "platform/files/Lines.h"
#include "platform/ui/Dialogs.h"

namespace {

const QString kImportaPedidos = QStringLiteral("IMPORTA PEDIDOS");

QString Hora() { return FormateaFechaHora(QStringLiteral("dd mmm yyy hh:mm:ss"), AhoraReloj()); }

} // namespace

TfrmImportaFarmacias::TfrmImportaFarmacias(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("frmImportaFarmacias"));
    setWindowTitle(QStringLiteral("Importa datos de Mayoristas Farmacéuticos"));
    resize(733, 447);
    auto* v = new QVBoxLayout(this);
    DBGridFarmacias = new QTableView(this);
    DBGridFarmacias->setObjectName(QStringLiteral("DBGridFarmacias"));
    DBGridFarmacias->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridFarmacias->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridFarmacias->setSelectionMode(QAbstractItemView::SingleSelection);
    // a read-only list: Tab goes on to the buttons, not from cell to cell
    DBGridFarmacias->setTabKeyNavigation(false);
    DBGridFarmacias->setFixedHeight(202);
    DBGridFarmacias->horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { font-weight: bold; background-color: #A6CAF0; }"));
    v->addWidget(DBGridFarmacias);
    if (DMComun && DMComun->DataFarmacias) {
        modelo_ = new data::DataSetModel(DMComun->DataFarmacias.get(), this);
        modelo_->SetReadOnly(true);
        modelo_->AddColumn(QStringLiteral("cod_provedor"), QStringLiteral("Provedor"), 8);
        modelo_->AddColumn(QStringLiteral("mayorista"), QStringLiteral("Formato Mayorista"), 17);
        modelo_->AddColumn(QStringLiteral("proceso"), QStringLiteral("Proceso a efectuar"), 18);
        modelo_->AddColumn(QStringLiteral("nombre_archivo"), QStringLiteral("Archivo a importar"), 45);
        modelo_->AttachView(DBGridFarmacias);
    }
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background-color: #FFFFE1; }"));
    v->addWidget(Memo1, 1);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnuGuardar = PopupMenu1->addAction(QStringLiteral("Guardar"));
    mnuGuardar->setObjectName(QStringLiteral("mnuGuardar"));
    mnuGuardar->setShortcut(QKeySequence(QStringLiteral("Ctrl+G")));
    mnuGuardar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(mnuGuardar);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->exec(Memo1->mapToGlobal(p)); });
    connect(mnuGuardar, &QAction::triggered, this, &TfrmImportaFarmacias::mnuGuardarClick);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumHeight(44);
    auto* h = new QHBoxLayout(Panel1);
    btnImportar = new QPushButton(QStringLiteral("Importar"), Panel1);
    btnImportar->setObjectName(QStringLiteral("btnImportar"));
    btnImportar->setDefault(true);
    btnSalir = new QPushButton(QStringLiteral("Salir"), Panel1);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    btnSalir->setShortcut(Qt::Key_Escape);
    h->addStretch();
    h->addWidget(btnImportar);
    h->addWidget(btnSalir);
    v->addWidget(Panel1);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    v->addWidget(StatusBar1);
    connect(btnImportar, &QPushButton::clicked, this, &TfrmImportaFarmacias::btnImportarClick);
    connect(btnSalir, &QPushButton::clicked, this, &TfrmImportaFarmacias::btnSalirClick);
}

void TfrmImportaFarmacias::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mostrada_) {
        mostrada_ = true;
        FormShow();
    }
}

void TfrmImportaFarmacias::FormShow()
{
    DBGridFarmacias->setFocus();
    btnImportar->setEnabled(true);
    Memo1->clear();
    if (modelo_ && DMComun->DataFarmacias->Active() && !DMComun->DataFarmacias->IsEmpty()
        && !DBGridFarmacias->currentIndex().isValid())
        DBGridFarmacias->setCurrentIndex(modelo_->index(0, 0));
}

// "Importar" is the window's default button: Enter on the list presses it,
// which a plain window (not a dialog) does not do by itself.
void TfrmImportaFarmacias::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && DBGridFarmacias->hasFocus()
        && btnImportar->isEnabled()) {
        btnImportar->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmImportaFarmacias::closeEvent(QCloseEvent* event)
{
    if (corriendo_) {   // a run is going: "Cancelar" stops it first
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TfrmImportaFarmacias::btnSalirClick()
{
    if (corriendo_) {
        gCancelaProceso = true;
        return;
    }
    close();
}

void TfrmImportaFarmacias::mnuGuardarClick() { GuardaEstatus(true); }

QString TfrmImportaFarmacias::GuardaEstatus(bool avisa)
{
    const QString nombre = gDirectorioTrabajo + AhoraReloj().toString(QStringLiteral("yyyyMMdd_HHmmss"))
                           + QStringLiteral("_EstatusProceso.txt");
    QSaveFile f(nombre);
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok) {
        QString texto = Memo1->toPlainText();
        if (!texto.isEmpty())
            texto = texto.split(QLatin1Char('\n')).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
        f.write(files::ToWindows1252(texto));
        ok = f.commit();
    }
    if (avisa)
        ui::Message(ok ? QStringLiteral("Estatus guardado en archivo \r\n") + QFileInfo(nombre).absoluteFilePath()
                       : QStringLiteral("No se pudo guardar el estatus en el archivo \r\n") + nombre);
    return ok ? nombre : QString();
}

void TfrmImportaFarmacias::AgregaError(const QString& texto)
{
    if (!texto.isEmpty())
        Memo(QStringLiteral("Linea ") + QString::number(LineasLeidas) + QLatin1Char(' ') + texto);
}

void TfrmImportaFarmacias::Memo(const QString& texto) { Memo1->appendPlainText(texto); }

bool TfrmImportaFarmacias::DerechoProceso()
{
    static const QHash<QString, int> funciones{{QStringLiteral("ALTA ARTICULOS"), 605},
                                               {QStringLiteral("CAMBIO PRECIOS"), 643},
                                               {QStringLiteral("OFERTAS"), 660},
                                               {kImportaPedidos, 633}};
    const auto it = funciones.constFind(Fila.proceso);
    if (it == funciones.cend()) {
        MuestraAviso(false, false, QStringLiteral("Función de seguridad indefinida para este proceso"));
        return false;
    }
    const bool ok = TieneDerecho(gUsuario, *it);
    if (frmMenuExporta)
        frmMenuExporta->MuestraUsuario();
    return ok;
}

void TfrmImportaFarmacias::VerificaDefinicionCategorias()
{
    static const QList<QPair<QString, QString>> definiciones{{QStringLiteral("1"), QStringLiteral("DEPARTAMENTO")},
                                                             {QStringLiteral("2"), QStringLiteral("FAMILIA")},
                                                             {QStringLiteral("3"), QStringLiteral("CONTROL SSA")}};
    for (const auto& [codigo, descripcion] : definiciones) {
        QVariantList fila;
        QString error;
        if (Lee(QStringLiteral("select cod_definicion from categorias_definicion where cod_definicion = ?"), {codigo},
                fila, error)
            && !fila.isEmpty())
            continue;
        if (error.isEmpty())
            Ejecuta(QStringLiteral("insert into categorias_definicion (cod_definicion, descripcion) values (?, ?)"),
                    {codigo, descripcion}, error);
        if (!error.isEmpty())
            AgregaError(QStringLiteral("Alta definicion categorias: ") + codigo + QLatin1Char(' ') + error);
    }
}

data::Connection& TfrmImportaFarmacias::Con() const
{
    data::Connection* c = DMComun->Conexion0();
    return c ? *c : *DMComun->ADOConnectionCorvanta;
}

TMayorista TfrmImportaFarmacias::Layout() const { return MayoristaDe(Fila.mayorista); }

bool TfrmImportaFarmacias::Activo(const QString& interruptor) const
{
    return interruptor.trimmed().toUpper() == QLatin1String("S");
}

bool TfrmImportaFarmacias::Cancelado() const { return gCancelaProceso; }

void TfrmImportaFarmacias::Progreso()
{
    // the text is repainted a few times a second: a repaint per line would
    // cost more than the line; "Cancelar" is heard after every line
    if (!reloj_.isValid() || reloj_.elapsed() >= 100) {
        reloj_.start();
        StatusBar1->showMessage(QStringLiteral("Procesando registro ") + QString::number(LineasLeidas)
                                + QStringLiteral("   Actualizados ") + QString::number(LineasActualizadas));
    }
    QApplication::processEvents();
}

void TfrmImportaFarmacias::Inicia(const QString& archivo, bool conNombre)
{
    cache_ = TCacheArchivo();   // what the file reads is read afresh
    LineasLeidas = 0;
    LineasActualizadas = 0;
    QString t = Hora() + QStringLiteral("  Inicia ") + Fila.proceso + QStringLiteral(" de ") + Fila.mayorista;
    if (conNombre)
        t += QStringLiteral("  ") + QFileInfo(archivo).fileName();
    Memo(t);
}

void TfrmImportaFarmacias::Termina()
{
    StatusBar1->showMessage(QStringLiteral("Procesando registro ") + QString::number(LineasLeidas)
                            + QStringLiteral("   Actualizados ") + QString::number(LineasActualizadas));
    Memo(Hora() + QStringLiteral("  Termina ") + Fila.proceso + QStringLiteral(" de ") + Fila.mayorista
         + QStringLiteral("  ") + QString::number(LineasLeidas) + QStringLiteral(" registros procesados  ")
         + QString::number(LineasActualizadas) + QStringLiteral(" actualizados"));
    if (!AvisoCambioPrecios.isEmpty())
        Memo(AvisoCambioPrecios);
}

bool TfrmImportaFarmacias::LeeArchivo(const QString& archivo, QStringList& lineas)
{
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) {
        Memo(QStringLiteral("No se puede abrir el archivo ") + archivo + QStringLiteral(": ") + f.errorString());
        return false;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        Memo(QStringLiteral("Error al leer el archivo ") + archivo + QStringLiteral(": ") + f.errorString());
        return false;
    }
    // a UTF-8 mark before plain ASCII marks nothing Windows-1252 reads otherwise
    bytes.remove(0, files::AsciiUtf8Mark(bytes));
    // UTF-8 would move every column after a "Ñ": nothing of it is read
    if (const QString rechazo = files::Windows1252Refusal(bytes); !rechazo.isEmpty()) {
        Rechaza(archivo, rechazo);
        return false;
    }
    lineas = files::TextLines(bytes);
    return true;
}

void TfrmImportaFarmacias::Rechaza(const QString& archivo, const QString& motivo)
{
    Memo(motivo);
    Memo(QStringLiteral("Archivo ") + archivo + QStringLiteral(" rechazado: no se aplicó ninguna línea"));
}

bool TfrmImportaFarmacias::RecorreArchivo(const QString& archivo, bool conNombre,
                                          const std::function<void(const QString&)>& linea,
                                          const std::function<QString(const QString&, int)>& valida,
                                          const std::function<QString(const QStringList&)>& entero)
{
    Inicia(archivo, conNombre);
    QStringList lineas;
    if (!LeeArchivo(archivo, lineas))
        return false;
    // a cut or garbled line is a damaged file: nothing of it is applied
    for (int n = 0; valida && n < lineas.size(); ++n) {
        if (lineas[n].trimmed().isEmpty())
            continue;
        const QString falla = valida(lineas[n], n + 1);
        if (!falla.isEmpty()) {
            Rechaza(archivo, falla);
            return false;
        }
    }
    if (entero) {
        if (const QString falla = entero(lineas); !falla.isEmpty()) {
            Rechaza(archivo, falla);
            return false;
        }
    }
    // the file whole or nothing of it: a line the server refuses undoes
    // every line before it ("Cancelar" keeps the lines read, as ever)
    movimientos::Transaccion t(Con());
    QString error;
    lineaRechazada_ = 0;
    rechazo_.clear();
    ordenDiferidos_.clear();
    diferidos_.clear();
    ordenMaestros_.clear();
    maestros_.clear();
    const QString aviso = AvisoCambioPrecios;
    if (!t.Inicia(error)) {
        Rechaza(archivo, FallaServidor(error, QStringLiteral("begin")));
        return false;
    }
    for (const QString& l : std::as_const(lineas)) {
        if (Cancelado())
            break;
        ++LineasLeidas;
        Progreso();
        if (!l.trimmed().isEmpty())
            linea(l);
        if (lineaRechazada_)
            break;
    }
    // the rows a till writes last, in its order (stock, then master): a
    // till waits for these statements alone
    if (!lineaRechazada_ && !AplicaCostosDiferidos(error) && !lineaRechazada_)
        FallaServidor(error, QStringLiteral("costos"));
    if (!lineaRechazada_ && !AplicaMaestrosDiferidos(error) && !lineaRechazada_)
        FallaServidor(error, QStringLiteral("articulos"));
    ordenDiferidos_.clear();
    diferidos_.clear();
    ordenMaestros_.clear();
    maestros_.clear();
    if (!lineaRechazada_ && t.Confirma(error))
        return true;
    t.Deshace();
    if (!lineaRechazada_)
        FallaServidor(error, QStringLiteral("commit"));
    LineasActualizadas = 0;
    AvisoCambioPrecios = aviso;
    StatusBar1->showMessage(QStringLiteral("Procesando registro ") + QString::number(LineasLeidas)
                            + QStringLiteral("   Actualizados 0"));
    Rechaza(archivo, QStringLiteral("Línea ") + QString::number(lineaRechazada_) + QStringLiteral(": ") + rechazo_);
    return false;
}

QStringList TfrmImportaFarmacias::ArchivosMascara(QString& carpeta) const
{
    const QFileInfo fi(Fila.archivo);
    carpeta = fi.path();
    QDir dir(carpeta);
    return dir.entryList({fi.fileName()}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDir::Name);
}

TfrmImportaFarmacias::~TfrmImportaFarmacias() = default;

data::Prepared& TfrmImportaFarmacias::Preparada(const QString& sql)
{
    std::unique_ptr<data::Prepared>& p = preparadas_[sql];
    if (!p)
        p = std::make_unique<data::Prepared>(&Con(), sql);
    return *p;
}

QString TfrmImportaFarmacias::FallaServidor(const QString& servidor, const QString& sql)
{
    // the server's words name the database: they go to the log
    EscribeBitacora(servidor + QLatin1Char(' ') + sql);
    const QString texto = intercambio::RechazoDeLaBase(servidor);
    if (!lineaRechazada_) {
        lineaRechazada_ = std::max(LineasLeidas, 1);
        rechazo_ = texto;
    }
    return texto;
}

bool TfrmImportaFarmacias::Ejecuta(const QString& sql, const QVariantList& valores, QString& error, int* filas)
{
    data::Prepared& p = Preparada(sql);
    if (!p.Execute(valores)) {
        error = FallaServidor(p.LastError(), sql);
        return false;
    }
    if (filas)
        *filas = p.RowsAffected();
    return true;
}

bool TfrmImportaFarmacias::Lee(const QString& sql, const QVariantList& valores, QVariantList& fila, QString& error)
{
    fila.clear();
    data::Prepared& p = Preparada(sql);
    if (!p.Execute(valores)) {
        error = FallaServidor(p.LastError(), sql);
        return false;
    }
    if (p.Next())
        for (int i = 0, n = p.ColumnCount(); i < n; ++i)
            fila << p.Value(i);
    p.Finish();
    return true;
}

void TfrmImportaFarmacias::btnImportarClick()
{
    if (corriendo_ || !DMComun)
        return;
    Memo1->clear();
    AvisoCambioPrecios.clear();
    StatusBar1->clearMessage();
    gCancelaProceso = false;
    // the row of this run: the grid may not move it while it goes on
    Fila = {};
    preparadas_.clear();
    if (DMComun->DataFarmacias && DMComun->DataFarmacias->Active() && !DMComun->DataFarmacias->IsEmpty()) {
        data::Query& d = *DMComun->DataFarmacias;
        auto c = [&](const char* n) { return d.FieldByName(QLatin1String(n)).AsString().trimmed(); };
        // mayúsculas: nombre de mayorista y de proceso
        Fila = {c("cod_provedor"), c("mayorista").toUpper(), c("proceso").toUpper(), c("id_negocio"),
                c("nombre_archivo"), c("afecta_clasificacion"), c("afecta_descripcion"), c("afecta_costo_provedor"),
                c("aplica_descuento"), c("afecta_costo_medio"), c("afecta_costo_ultimo"), c("suma_impuesto_precio"),
                c("afecta_precios_en_linea"), c("genera_cambio_precios"), c("agrega_en_cambio_precios")};
    }
    corriendo_ = true;
    btnSalir->setText(QStringLiteral("Cancelar"));
    btnImportar->setEnabled(false);
    DBGridFarmacias->setEnabled(false);
    QApplication::processEvents();
    Ejecucion();
    corriendo_ = false;
    btnSalir->setText(QStringLiteral("Salir"));
    btnImportar->setEnabled(true);
    DBGridFarmacias->setEnabled(true);
}

void TfrmImportaFarmacias::Ejecucion()
{
    if (Fila.proceso.isEmpty())
        return;
    if (Fila.proceso != kImportaPedidos) {
        QString carpeta;
        const QStringList hay = ArchivosMascara(carpeta);
        if (hay.isEmpty() || !QFileInfo(QDir(carpeta).filePath(hay.first())).isFile()) {
            Memo(QStringLiteral("Archivo ") + Fila.archivo + QStringLiteral(" no existente"));
            return;
        }
    }
    QDateTime servidor;
    DMComun->FechaHoraServidor(servidor);
    FechaProceso = servidor.date();
    // the right first: a user without it creates nothing
    if (!DerechoProceso())
        return;
    VerificaDefinicionCategorias();
    const TMayorista m = Layout();
    const QString& p = Fila.proceso;
    QString carpeta;
    auto cadaArchivo = [&](const std::function<void(const QString&)>& proceso) {
        const QStringList nombres = ArchivosMascara(carpeta);
        for (const QString& n : nombres)
            proceso(QDir(carpeta).filePath(n));
        return nombres;
    };
    if (p == QLatin1String("ALTA ARTICULOS")) {
        if (m == TMayorista::Fanasa)
            ImportaArticulos(Fila.archivo, false, true);
        else if (m != TMayorista::Nadro && m != TMayorista::Ninguno)
            ImportaArticulos(Fila.archivo, false, false);
    } else if (p == QLatin1String("CAMBIO PRECIOS")) {
        if (m == TMayorista::Fanasa)
            cadaArchivo([&](const QString& a) { ImportaArticulos(a, true, true); });
        else if (m != TMayorista::Ninguno)
            ImportaArticulos(Fila.archivo, true, false);
    } else if (p == QLatin1String("OFERTAS")) {
        if (m == TMayorista::Nadro || m == TMayorista::Ninguno)
            return;
        cadaArchivo([&](const QString& a) {
            FechaOferta = FechaProceso;
            QDate fecha = FechaProceso;
            if (!PideFecha(QStringLiteral("Fecha de la oferta del archivo ") + QFileInfo(a).fileName(), fecha))
                return;
            FechaOferta = fecha;
            ImportaOfertas(a);
        });
    } else if (p == kImportaPedidos) {
        if (m != TMayorista::Drogueros && m != TMayorista::Fanasa)
            return;
        const QStringList nombres = cadaArchivo([&](const QString& a) {
            if (m == TMayorista::Drogueros)
                ImportaFacturaDrogueros(a);
            else
                ImportaFacturaFanasa(a);
        });
        if (nombres.isEmpty())
            MuestraAviso(false, false, QStringLiteral("No existen archivos ") + QStringLiteral("\r\n") + carpeta);
    }
}
