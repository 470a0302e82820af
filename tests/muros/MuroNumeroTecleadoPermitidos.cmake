# The conversions of a text to a number that window and dialog code may
# make, read by MuroNumeroTecleado.cmake. Each entry is a file, the reason,
# and fragments of the lines it permits (their own text, never a line
# number). A text a person typed is never one of them: it is read by
# data::ParseTypedNumber or LeeNumeroCapturado / LeeEnteroCapturado /
# LeeImporteCapturado. The reasons:
#   stored     a value read from the database (a field, a row, a parameter)
#   report     a field of a report's row (read from the database)
#   model      a cell's value in a grid's dataset: typed cells reach it only
#              through FieldBinding / data::CommitTypedCell, by the rule
#   before     a field's value before the edit, kept by the dataset
#   chosen     the key of the row chosen in a list or catalogue search
#   list       an item of a list the program filled (the box is not editable)
#   built      a text the program itself wrote
#   file       a field of a file or an ini setting (hostile input, checked
#              by its reader)
#   code       the digits of a code (a scanned bar code, a card): no quantity,
#              a comma is never part of it
#   address    a port in a server address as the database clients write it
#              (host:port, SQL Server's host,port)
#   text       a box's text handed to a text field: the field keeps it as
#              text (a number field would be read by the rule)
#
# A box's text a window hands to a function is followed into it (see the
# wall); permite_lector names a function whose own reading is of another
# form, with its reason, and the text handed to it is not followed.
permite_lector(setData "model: a grid cell's text; DataSetModel::setData reads a number cell by the rule (ParseTypedNumber) and a date by its form before it stores it")
permite_lector(HoraDe "a time of a date-time text (hh:mm[:ss]), its digits matched by its pattern: no quantity")

# --- back office ------------------------------------------------------------
permite(backoffice/articles/CvnActualizaArticulosMatriz.cpp "built: the axis of a filter the window defines (1..6)"
  "const int eje = f.id.toInt()")
permite(backoffice/articles/CvnCatArticulo.cpp "stored"
  "FieldByName(\"cod_definicion\").AsString().trimmed().toInt()")
permite(backoffice/articles/CvnCatArticuloAtributos.cpp "stored"
  "FieldByName(\"precio_venta\").OldValue().toDouble()"
  "r.value(QStringLiteral(\"existencia\")).toDouble()")
permite(backoffice/articles/CvnCatArticuloListados.cpp "report"
  "return s.Value(QString::fromLatin1(campo)).toDouble()")
permite(backoffice/articles/CvnCatArticuloRejillas.cpp "stored: a row of the lot and series query"
  "qrySeries->RowValue(i, columna).toInt()")
permite(backoffice/articles/CvnCatArticuloSucursales.cpp "stored"
  "r.value(QStringLiteral(\"existencia\")).toDouble()")
permite(backoffice/articles/CvnEditaCambioPrecios.cpp "model"
  "ValorCambiado(valor(anterior).toDouble(), valor(nuevo).toDouble()"
  "d.RowValue(i, fg).toInt(), d.RowValue(i, fc).toInt()"
  "d.RowValue(i, fm).toDouble()")
permite(backoffice/articles/CvnEditaCambioPreciosComandos.cpp "chosen"
  "escribe(\"num_grupo_clientes\", codigo.trimmed().toInt())"
  "escribe(\"num_cliente\", codigo.trimmed().toInt())")
permite(backoffice/articles/CvnImprimeCodigoBarras.cpp "file: the copies of a line of the labels file"
  "linea.left(coma).trimmed().toInt(&entero)")
permite(backoffice/articles/CvnListadosConteo.cpp "report"
  "MascaraCantidad(p.Value(")
permite(backoffice/catalogs/CvnAsignaFunciones.cpp "built: the function's number the list item starts with"
  "return item->text().left(3).toInt()")
permite(backoffice/catalogs/CvnCatCaja.cpp "stored: the record's key field (its box commits by the rule)"
  "ExisteCaja(qint16(k[0].toInt()))"
  "FieldByName(\"forma_operar_usuarios\").AsString().toInt()")
permite(backoffice/catalogs/CvnCatCliente.cpp "stored: a report row, the record's key and group fields (their boxes commit by the rule)"
  "return fila.Value(QLatin1String(campo)).toDouble()"
  "return k[0].toInt() > 0 && DMCorvanta->ExisteCliente(k[0].toInt(), k[1])"
  "if (grupo.toInt() > 0 && !DMCorvanta->ExisteGrupoClientes(grupo))")
permite(backoffice/catalogs/CvnCatClientesMonedero.cpp "chosen"
  "SetAsInteger(codigo.trimmed().toInt())")
permite(backoffice/catalogs/CvnCatGrupoClientes.cpp "stored"
  "FieldByName(\"cod_definicion\").AsString().trimmed().toInt(&ok)")
permite(backoffice/catalogs/CvnCatPromocion.cpp "stored"
  "FieldByName(\"maximo\").OldValue().toInt()"
  "QString::number(d.Value(QLatin1String(campo)).toDouble())")
permite(backoffice/catalogs/CvnCatPromocionFinVenta.cpp "stored"
  "r.value(\"importe_venta_minimo\").toDouble()"
  "r.value(\"importe_venta_maximo\").toDouble()")
permite(backoffice/catalogs/CvnCatSucursal.cpp "address: of the branch's stored server"
  "servidor.mid(dosPuntos + 1).toInt(&esPuerto)")
permite(backoffice/catalogs/CvnCatTipoMovimientos.cpp "chosen"
  "SetAsInteger(codigo.trimmed().toInt())")
permite(backoffice/purchasing/CvnAtributosPedido.cpp "model"
  "at.RowValue(i, at.FieldByName(\"cantidad_pedida\").Index()).toDouble()"
  "at.RowValue(i, at.FieldByName(\"cantidad_recibe_surte\").Index()).toDouble()")
permite(backoffice/purchasing/CvnCapturaAtributos.cpp "model"
  "c.RowValue(index.row(), index.column()).toDouble()"
  "k.RowValue(i, index.column()).toDouble()"
  "d.RowValue(fila, campo).toInt()")
permite(backoffice/purchasing/CvnCapturaPedidoManual.cpp "model"
  "d.RowValue(index.row(), d.FieldByName(\"CantidadPedido\").Index()).toDouble()"
  "d.RowValue(index.row(), d.FieldByName(\"Cantidad\").Index()).toDouble()"
  "c.RowValue(i, cantidad).toDouble()"
  "a.RowValue(f, a.FieldByName(\"cantidad_recibe_surte\").Index()).toDouble()")
permite(backoffice/purchasing/CvnCapturaPedidosGraba.cpp "model"
  "g.RowValue(i, qp).toDouble(), r = g.RowValue(i, qr).toDouble()"
  "g.RowValue(i, tot).toDouble()")
permite(backoffice/purchasing/CvnCapturaPedidosRejilla.cpp "model"
  "v(\"Id_componente\").toInt()"
  "v(\"CantidadRecibeSurte\").toDouble()"
  "v(\"Cantidad\").toDouble()"
  "v(\"IdAtributo\").toInt()"
  "g.RowValue(i, recibe).toDouble()")
permite(backoffice/purchasing/CvnExportaMayoristas.cpp "code: a part of an article's code, all ASCII digits (checked above)"
  "return t.toLongLong()")
permite(backoffice/purchasing/CvnOfertasMayoristas.cpp "model"
  "d.FieldByName(\"cantidad_a_pedir\").Index()).toDouble()")
permite(backoffice/purchasing/CvnPagosProvedores.cpp "model"
  "valor(\"total_pagado\").toDouble()"
  "d.FieldByName(\"id_pedido\").Index()).toInt()"
  "d.FieldByName(\"total_pagado\").Index()).toDouble()"
  "d.FieldByName(\"total_factura\").Index()).toDouble()")
permite(backoffice/purchasing/CvnPagosProvedores.cpp "chosen"
  "LlenaRenglonPedido(codigo.trimmed().toInt())")
permite(backoffice/purchasing/CvnRepProvedoresSaldo.cpp "report"
  "Fijo(ctx.Value(\""
  "return FormateaNumero(mascara, v.toDouble())")
permite(backoffice/shell/CvnDepuracionCatalogos.cpp "stored: the customer key of a row of the purge list"
  "SqlMarcaCliente(idSeleccion_, codigo.toInt(),")

permite(backoffice/purchasing/CvnCapturaSeries.cpp "text: the customs office and its document number"
  "Fija(s, \"Aduana\", edtAduana->text().trimmed())"
  "Fija(s, \"NumPedimento\", pedimento)")

# --- core and platform ------------------------------------------------------
permite(platform/data/FieldBinding.cpp "text: a plain text box is bound to a text (memo) field"
  "Write(e, e->toPlainText())")
permite(core/articles/CvnComponentes.cpp "model"
  "s.Value(QStringLiteral(\"CantidadBase\")).toDouble()"
  "s.Value(QStringLiteral(\"Cantidad\")).toDouble()")
permite(core/devices/CvnPuertoSerie.cpp "file: a field of a port's stored settings (\"9600,N,8,1\": the commas part the fields)"
  "TomaHastaComa(resto).toInt(&numero)"
  "textoStop.toInt(&numero)")
permite(core/reporting/CvnFrmReporteDiseno.cpp "report: a value of the report's row or of its expression"
  "valor.toDouble()"
  "return v.toLongLong() > 0 ? v : QVariant()"
  "d.Value(s.campo).toLongLong()"
  "addDays(d.Value(m.dias).toInt())"
  "d.Value(resta ? termino.mid(1) : termino).toDouble()"
  "c.Value(campo).toDouble()"
  "i.expression(*p.source).toDouble()"
  "p.Value(i.field).toDouble()"
  "p.Value(campo).toDouble()"
  "p.Value(campo + QString::number(k)).toDouble()")
permite(core/reporting/CvnFrmReporteParametros.cpp "stored"
  "FieldByName(\"cod_definicion\").AsString().toInt()")
permite(core/reporting/CvnFrmReporteSentencia.cpp "list: a function's number (the box is filled from fun_funciones)"
  "CodigoCombo(*f.cmbFuncionIni).toInt()"
  "CodigoCombo(*f.cmbFuncionFin).toInt()")
permite(core/reporting/CvnPiezasReporte.cpp "report"
  "fila.Value(")
permite(core/search/CvnBuscaArticulo.cpp "stored"
  "c->precio.toDouble()")
permite(core/search/CvnBuscaCambiosPrecios.cpp "model"
  "data::FormatFloat(m, v.toDouble())")
permite(core/search/CvnBuscaDocumentosBase.cpp "code: a document's scanned bar code, less its check character"
  "const qlonglong numero = codigo.toLongLong(&ok)")
permite(platform/data/DataSetModel.cpp "model: a field's value shown"
  "QString::number(value.toLongLong())"
  "QString::number(value.toDouble(), 'f', 10)"
  "FormatFloat(format, v.toDouble())"
  "QString::number(v.toDouble(), 'g', 15)")
permite(platform/report/Output.cpp "built: a figure the report printed by its own mask, and a row's value"
  "p.value = digits.toDouble(&ok)"
  "r.value.toDouble()")

# --- exchange and installer -------------------------------------------------
permite(exchange/CvnBuscaMovimientos.cpp "report"
  "p.Value(QStringLiteral(\"cantidad\")).toDouble()")
permite(exchange/CvnExporta.cpp "stored: a field's value written to the export file"
  "QString::number(v.toLongLong())"
  "NumeroATextoSQL(v.toDouble())"
  "QString::number(v.toDouble(), 'f', 20)"
  "files::Cell::Number(v.toDouble())")
permite(exchange/CvnImportaFarmaciasArticulos.cpp "stored: a row of the article and stock query, a count, a parameter"
  "e[0].toInt()"
  "q.Value(0).toInt()"
  "e[2].toDouble()"
  "e[3].toDouble()"
  "e[4].toDouble()"
  "e[5].toDouble()"
  "f[0].toInt() > 0"
  "General(\"decimales\").toInt()")
permite(exchange/CvnImportaFarmaciasPedidos.cpp "file: the order field of the wholesaler's invoice file"
  "pedido.toInt(&entero)"
  "const int numero = id.toInt(&entero)")
permite(exchange/CvnImportacionAutomatica.cpp "file: an ini setting"
  "ini.ReadString(\"Parametros\", \"MaxMBImportacionAutomatica\").toLongLong(")
permite(installer/CvnInstala.cpp "address"
  "servidor.mid(i + 1).trimmed().toInt(&ok)"
  "SeparaPuerto(EdtSQLServidor->text()")

# --- point of sale ----------------------------------------------------------
permite(pos/customers/CvnBuscaMostrador.cpp "code: a counter sale's scanned bar code, less its prefix and check character"
  "const qlonglong numero = codigo.toLongLong(&ok)")
permite(pos/customers/CvnCapturaEntregasRegalos.cpp "model"
  "return FormateaNumero(m, v.toDouble())"
  "FormateaCantidad(cantidad, s.Value(\"cantidad\").toDouble())")
permite(pos/customers/CvnCapturaEntregasRegalos.cpp "built: the recipient's number as the window wrote it back after reading it by the rule"
  "Quote(u.destinatario.trimmed().toInt())")
permite(pos/customers/CvnEditaListaRegalos.cpp "model"
  "return Cantidad(v.toDouble())"
  "return FormateaNumero(m, v.toDouble())")
permite(pos/customers/CvnPideCliente.cpp "stored: a movement kind's parameter"
  "CampoTipoMov(\"cliente_factura_fin_dia\").toInt()")
permite(pos/customers/CvnPideCliente.cpp "chosen: the number of the customer row the cursor stands on"
  "LocalizaCliente(numero.toInt(), sucursal)"
  "NumeroElegido = numero.toInt()")
permite(pos/customers/CvnPideDatosDestinatariosListaRegalos.cpp "stored: the highest recipient code"
  "codigoMayor.trimmed().right(10).toLongLong(&ok)")
permite(pos/customers/CvnPideDatosReceta.cpp "stored: the units per box an article's description carries (\"C/30\")"
  "descripcion.mid(i + 2, 3).trimmed().toInt(&ok)")
permite(pos/customers/CvnSugiereCompraCliente.cpp "stored"
  "Generales(\"dias_sugiere_compras\").toInt()")
permite(pos/cut/CvnDesglosaEntregas.cpp "before"
  "viejo.isValid() ? viejo.toDouble() : 0.0")
permite(pos/cut/CvnMovimientoCaja.cpp "before"
  "viejo.isValid() ? viejo.toDouble() : 0.0")
permite(pos/invoices/CvnImprimeCotizacionGrafica.cpp "stored"
  "Txt(c, \"numero_cliente\").toInt()")
permite(pos/invoices/CvnImprimeFacturaGrafica.cpp "stored"
  "Txt(c, \"numero_cliente\").toInt()"
  "ctx.Value(QStringLiteral(\"IdRenglonVenta\")).toInt()"
  "gCfdFolio.toInt()"
  "TipoMov(\"numero_copias_a_imprimir\").toInt()")
permite(pos/payments/CvnAbonosClientes.cpp "before"
  "previo.isValid() ? previo.toDouble() : 0.0")
permite(pos/payments/CvnBuscaPromocionesPagosAplica.cpp "stored: the level of a promotion's row"
  "const int n = nivel.toInt()")
permite(pos/payments/CvnPagos.cpp "before"
  "viejo.isValid() ? viejo.toDouble() : 0.0"
  "importeViejo.isValid() ? importeViejo.toDouble() : importe.AsFloat()")
permite(pos/payments/CvnPagosComision.cpp "code: the card's id inside a commission card's number"
  "parteTarjeta.toLongLong(&esNumero)")
permite(pos/payments/CvnPideDatosMonederoElectronicoOperaciones.cpp "built: the trace number the wallet server gave last"
  "gUltimoStanMonedero.toInt()")
permite(pos/sale/CvnCapturaDevolucionManual.cpp "model"
  "c.RowValue(fila, iCantidad).toDouble()"
  "c.RowValue(fila, iTotal).toDouble()")
permite(pos/sale/CvnEditaComponentes.cpp "model"
  "c.RowValue(fila, iCantidad).toDouble()"
  "c.RowValue(fila, iPrecio).toDouble()")
permite(pos/sale/CvnPideTotalxCantidad.cpp "stored: the sale header's customer"
  "CampoVenta(\"NumeroCliente\").toInt()"
  "CampoVenta(\"GrupoCliente\").toInt()")
permite(pos/till/CvnPideVentasRecuperar.cpp "model"
  "m.RowValue(fila, iId).toInt() == id"
  "g.RowValue(fila, iMov).toInt() == id")
permite(pos/till/CvnPideVentasRecuperar.cpp "chosen"
  "data::QuoteAsText(id.toInt())")
permite(pos/till/CvnVentasPantalla.cpp "model: a field of the sale's line"
  "valor(\"Id_componente\").toInt()"
  "valor(\"cuantos_x_uno\").toInt()"
  "valor(\"num_artic_gratis\").toInt()"
  "valor(\"Folio_recuperado\").toInt()")
permite(pos/till/CvnVentas.cpp "model: a field of the sale's line and its value as last checked"
  "valor(\"Cantidad\").toDouble() != valor(\"CantidadPrevia\").toDouble()"
  "valor(\"Precio\").toDouble() != valor(\"PrecioPrevio\").toDouble()")
permite(pos/till/CvnVentasPantalla.cpp "built: the label's alignment flags"
  "alignment().toInt()")

permite(pos/invoices/CvnDatosFactura.cpp "text: the e-mail the document is sent to"
  "FijaVenta(\"CorreoDocumento\", correo)")

# --- reports ----------------------------------------------------------------
permite(reports/CvnEditaparcialesPoliza.cpp "model"
  "p->FieldByName(\"ImporteParcial\").Index()).toDouble()")
permite(reports/CvnPiezasUtilidad.cpp "built: the month of a period key (yyyymm) the statement made"
  "t.mid(4, 2).toInt()")
permite(reports/CvnPiezasUtilidad.cpp "report"
  "d.Value(\"total_neto_sin_impuestos\").toDouble()"
  "d.Value(\"costo\").toDouble()"
  "c.Value(campo).toDouble()")
permite(reports/CvnPolizaImprime.cpp "report"
  "c.Value(\"parcial\" + s).toDouble()"
  "c.Value(\"importe\" + s).toDouble()"
  "f.Value(\"cantidad\").toDouble()")
permite(reports/CvnRepCteFactura.cpp "report"
  "fila.Value(\"tipo_cambio\").toDouble()"
  "f.Value(\"cantidad\").toDouble()"
  "f.Value(\"total_neto\").toDouble()")
permite(reports/CvnRepCteSaldo.cpp "list: the days of an item of the ageing list"
  "combo->currentText().left(2).trimmed().toInt(&ok)")
permite(reports/CvnRepEspecialesBalance.cpp "report"
  ".Value(")
permite(reports/CvnRepEspecialesExistenciaYMovtos.cpp "report"
  ".Value(")
permite(reports/CvnRepEspecialesMovtosPagos.cpp "report"
  "d.Value(")
permite(reports/CvnRepEspecialesOrdenVenta.cpp "report"
  "c.Value(")
permite(reports/CvnRepEspecialesRecetas.cpp "report"
  "d.Value(")
permite(reports/CvnRepExistenciaSucursales.cpp "report"
  "d.Value(")
permite(reports/CvnRepExistenciasTablaSucursales.cpp "report"
  "FormateaCantidadReportes(t, v.toDouble())")
permite(reports/CvnRepMovimientosArtXCat.cpp "built: the month of a period key (yyyymm) the statement made"
  "clave.mid(4, 2).toInt()")
permite(reports/CvnRepMovimientosArtXCat.cpp "report"
  "d.Value(")
permite(reports/CvnRepVentasArtXCat.cpp "built: the month of a period key (yyyymm) the statement made"
  "c.mid(4, 2).toInt()")
permite(reports/CvnRepVentasArtXCat.cpp "report"
  "d.Value(")
permite(reports/CvnRepVentasArtXEmp.cpp "report"
  "d.Value(")
permite(reports/CvnRepVentasArticulo.cpp "report"
  "d.Value(")
permite(reports/CvnRepVentasEmpxEmp.cpp "report"
  "c.Value(")
permite(reports/CvnRepVentasMensuales.cpp "report"
  "d.Value(")
