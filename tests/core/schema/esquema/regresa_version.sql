-- Takes a database made by the current creation script back to an older
-- version: each "paso" undoes what the upgrade step of that threshold adds,
-- so that applying the steps above V (newest first) gives the tables a
-- database of version V had. Old widths and keys that the upgrade changes
-- are put back as they were before the change.

-- paso 2.66
ALTER TABLE promociones DROP COLUMN dias_semana;

-- paso 2.55
ALTER TABLE concentrador_estatus DROP PRIMARY KEY, DROP COLUMN sucursal_opera,
  ADD PRIMARY KEY (fecha_hora, tabla);

-- paso 2.54
ALTER TABLE movimientos_facturas DROP COLUMN cfd_version, DROP COLUMN cfd_UUID,
  DROP COLUMN cfd_fecha, DROP COLUMN cfd_certificado, DROP COLUMN cfd_ano_aprobacion,
  DROP COLUMN cfd_num_aprobacion, DROP COLUMN cfd_sello_cadena, DROP COLUMN cfd_sello_sat;

-- paso 2.53
ALTER TABLE clientes DROP COLUMN cod_vendedor;
ALTER TABLE provedores_maestro DROP COLUMN contacto3, DROP COLUMN email2, DROP COLUMN email3,
  DROP COLUMN telefono2, DROP COLUMN telefono3,
  MODIFY COLUMN contacto1 varchar(40) NOT NULL DEFAULT '',
  MODIFY COLUMN contacto2 varchar(40) NOT NULL DEFAULT '',
  MODIFY COLUMN email varchar(50) NOT NULL DEFAULT '';

-- paso 2.51
ALTER TABLE movimientos_tipos DROP COLUMN imprime_ticket_depto;

-- paso 2.50
ALTER TABLE folios DROP COLUMN folio_limite;

-- paso 2.43
ALTER TABLE clientes MODIFY COLUMN email varchar(100) NOT NULL DEFAULT '';

-- paso 2.42
ALTER TABLE sucursales DROP COLUMN cfd_usuario_correo, DROP COLUMN cfd_password_correo,
  DROP COLUMN cfd_copia_correo, DROP COLUMN cfd_solicita_respuesta_correo;
ALTER TABLE clientes MODIFY COLUMN email varchar(60) NOT NULL DEFAULT '';

-- paso 2.40
ALTER TABLE cortes_detalle DROP COLUMN id_seguimiento;
ALTER TABLE sucursales DROP COLUMN monedero_usuario, DROP COLUMN monedero_password,
  DROP COLUMN monedero_url, DROP COLUMN autbanco_formato, DROP COLUMN autbanco_directorio,
  DROP COLUMN autbanco_programa, DROP COLUMN autbanco_pagos, DROP COLUMN cfd_pac,
  DROP COLUMN cfd_version, DROP COLUMN cfd_usuario_pac, DROP COLUMN cfd_password_pac,
  DROP COLUMN cfd_url_pac, DROP COLUMN cfd_ano_aprobacion, DROP COLUMN cfd_num_aprobacion,
  DROP COLUMN cfd_archivo_cbb, DROP COLUMN cfd_archivo_logo_rfc, DROP COLUMN cfd_servidor_correo,
  DROP COLUMN cfd_puerto_correo, DROP COLUMN cfd_remitente_correo, DROP COLUMN cfd_password_cer,
  DROP COLUMN cfd_archivo_cer, DROP COLUMN cfd_archivo_key, DROP COLUMN cfd_directorio_archivos;

-- paso 2.35
DROP TABLE concentrador_modificados_movimientos;

-- paso 2.33
DROP TABLE mesa_regalos_festejados;
DROP TABLE mesa_regalos_maestro;
DROP TABLE mesa_regalos_solicitados;
DROP TABLE mesa_regalos_adquiridos;
DROP TABLE doctores;
DROP TABLE movimientos_control_recetas;
DROP TABLE tarjetas_regalo;
DROP TABLE clientes_monedero;
DROP TABLE movimientos_monedero;
ALTER TABLE articulos_series DROP COLUMN num_pedimento, DROP COLUMN aduana,
  DROP COLUMN fecha_entrada, DROP COLUMN info_adicional;
ALTER TABLE pagos DROP COLUMN tipo_pago;
ALTER TABLE impresoras DROP COLUMN tipo_letra_inicio, DROP COLUMN tipo_letra_fin;
ALTER TABLE promociones_fin_venta DROP COLUMN cod_pago_abono;
ALTER TABLE articulos_maestro DROP COLUMN tipo_articulo;
ALTER TABLE movimientos_detalle DROP COLUMN ptje_descuento_monedero,
  DROP COLUMN importe_descuento_monedero;

-- paso 2.13
ALTER TABLE conteos_detalle DROP INDEX IX_conteos_detalle, DROP COLUMN autoinc;

-- paso 2.12
ALTER TABLE articulos_existencias DROP COLUMN fecha_ultima_venta,
  DROP COLUMN fecha_ultima_compra, DROP COLUMN fecha_ultimo_cambio_precio;
ALTER TABLE cambios_costos_detalle DROP INDEX IX_cambios_costos_detalle, DROP COLUMN autoinc;
ALTER TABLE cuentas_contables_movimientos DROP COLUMN modificado;

-- paso 2.11
ALTER TABLE promociones_fin_venta DROP PRIMARY KEY, DROP COLUMN cantidad_venta_minima,
  DROP COLUMN cantidad_venta_maxima, DROP COLUMN cod_articulo, DROP COLUMN cod_atributo1,
  DROP COLUMN cod_atributo2, DROP COLUMN id_categoria, DROP COLUMN cod_categoria,
  DROP COLUMN cod_pago, DROP COLUMN cuantos_gratis, DROP COLUMN cod_articulo_gratis,
  DROP COLUMN aplicar_con_otras_promociones,
  ADD PRIMARY KEY (sucursal, num_grupo_clientes, num_cliente, suc_cliente, importe_venta_minimo);
ALTER TABLE promociones MODIFY COLUMN cod_artic varchar(20) NOT NULL DEFAULT '',
  MODIFY COLUMN articulo_destino varchar(20) NOT NULL DEFAULT '', DROP COLUMN porcentaje2;
DROP TABLE promociones_excepciones;
ALTER TABLE apartados_articulos DROP COLUMN descuento2;
ALTER TABLE cotiza_detalle DROP COLUMN descuento2;
ALTER TABLE movimientos_detalle DROP COLUMN ptje_descuento2;
ALTER TABLE movimientos_tipos DROP COLUMN muestra_total_neto_ticket;
ALTER TABLE mostrador_maestro DROP COLUMN descuento_fin_venta, DROP COLUMN bonifica_fin_venta;
ALTER TABLE mostrador_detalle DROP COLUMN descuento2;
ALTER TABLE ordenes_servicio DROP COLUMN descuento2;
ALTER TABLE auditoria MODIFY COLUMN sucursal_operacion varchar(2) NOT NULL DEFAULT '';
ALTER TABLE cortes_resumen MODIFY COLUMN sucursal varchar(2) NOT NULL DEFAULT '';
ALTER TABLE cortes_entregas MODIFY COLUMN sucursal varchar(2) NOT NULL DEFAULT '';
ALTER TABLE cortes_detalle MODIFY COLUMN sucursal varchar(2) NOT NULL DEFAULT '';

-- paso 2.00
DROP TABLE pagos_restringidos_clientes;
ALTER TABLE movimientos_tipos DROP COLUMN agrupar_articulos;
ALTER TABLE movimientos_detalle MODIFY COLUMN id_articulo smallint NOT NULL DEFAULT 0;

-- paso 1.98
DROP TABLE importacion_automatica;
ALTER TABLE cajas DROP COLUMN minutos_importacion;

-- paso 1.97
DROP TABLE sustancias_activas;
DROP TABLE articulos_genericos;

-- paso 1.96
ALTER TABLE cambios_costos_detalle DROP COLUMN ptje_utilidad;

-- paso 1.91
ALTER TABLE generales DROP COLUMN segundos_desasigna_usuarios;

-- paso 1.87
ALTER TABLE movimientos_facturas DROP COLUMN total_factura, DROP COLUMN iva_factura,
  DROP COLUMN ieps_factura;

-- paso 1.85
ALTER TABLE movimientos_tipos DROP COLUMN eliminar_cotizacion;
ALTER TABLE cotiza_maestro DROP COLUMN id_movimiento_cobro, DROP COLUMN estatus_entregas;
ALTER TABLE provedores_maestro DROP COLUMN dias_credito;
DROP TABLE importacion_excepciones_rangos_promociones;
ALTER TABLE cambios_costos_detalle DROP COLUMN cod_promocion;
DROP TABLE cotiza_entrega_destinatarios;
DROP TABLE cotiza_entrega_maestro;
DROP TABLE cotiza_entrega_detalle;
DROP TABLE plan_compras;

-- paso 1.81
ALTER TABLE cuentas_contables DROP COLUMN tipo_transferencia;
DROP TABLE concentrador_modificados;

-- paso 1.80
ALTER TABLE cuentas_contables DROP PRIMARY KEY, DROP COLUMN sucursal,
  ADD PRIMARY KEY (cuenta_poliza);

-- paso 1.78
ALTER TABLE movimientos_tipos DROP COLUMN datos_cliente_imprimir;

-- paso 1.77
ALTER TABLE generales DROP COLUMN maximo_intentos_uso_clave;
ALTER TABLE fun_usuarios DROP COLUMN intentos_uso_clave, DROP COLUMN cuenta_faltante,
  DROP COLUMN cuenta_sobrante;
ALTER TABLE movimientos_tipos DROP COLUMN desglosar_departamentos_ffd,
  DROP COLUMN considerar_ventas_facturadas_ffd, DROP COLUMN cliente_factura_fin_dia;

-- paso 1.76
ALTER TABLE generales DROP COLUMN delegacion_fiscal;
ALTER TABLE sucursales DROP COLUMN delegacion;

-- paso 1.74
ALTER TABLE promociones DROP COLUMN id_clasifica, DROP COLUMN cod_clasifica;
ALTER TABLE pedidos_maestro DROP COLUMN exportado;
ALTER TABLE importacion_farmacias DROP COLUMN articulos_gratis_afectan_costo;

-- paso 1.73
DROP TABLE cuentas_contables_movimientos;
ALTER TABLE importacion_farmacias DROP COLUMN agrega_en_cambio_precios;
ALTER TABLE categorias_maestro DROP COLUMN considerar_factura_fin_dia;

-- paso 1.72
ALTER TABLE pagos DROP COLUMN comision_bancaria;
ALTER TABLE importacion_farmacias DROP COLUMN id_agente;
ALTER TABLE importacion_excepciones DROP PRIMARY KEY, DROP COLUMN sucursal,
  ADD PRIMARY KEY (cod_provedor, id_categoria, cod_categoria);
-- what the statements of every start and the accounts-payable switch add
ALTER TABLE generales DROP COLUMN importa_cuentas_impuestos, DROP COLUMN importa_cuentas_categorias,
  DROP COLUMN importa_cuentas_proveedores, DROP COLUMN importa_cuentas_pagos,
  DROP COLUMN importa_cuentas_clientes, DROP COLUMN importa_cuentas_movimientos,
  DROP COLUMN importa_cuentas_usuarios, DROP COLUMN importa_password_usuarios;
DROP TABLE pedidos_por_pagar;
DROP TABLE pedidos_pagos;
DROP TABLE actualizaciones_pendientes;
