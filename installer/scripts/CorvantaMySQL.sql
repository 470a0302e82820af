-- Corvanta: tablas, indices y vistas de la base de datos (MySQL / MariaDB).
-- Generado por tools/GeneraEsquema a partir de installer/schema/*.tbl; no se edita a mano.
-- Cada instruccion termina en la linea que lleva su ';'.

CREATE TABLE `articulos_maestro` (
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_alterno` varchar(20) NOT NULL DEFAULT '',
  `descripcion_corta` varchar(30) NOT NULL DEFAULT '',
  `descripcion_larga` varchar(60) NOT NULL DEFAULT '',
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `cod_cate1` varchar(6) NOT NULL DEFAULT '',
  `cod_cate2` varchar(6) NOT NULL DEFAULT '',
  `cod_cate3` varchar(6) NOT NULL DEFAULT '',
  `cod_cate4` varchar(6) NOT NULL DEFAULT '',
  `cod_cate5` varchar(6) NOT NULL DEFAULT '',
  `cod_cate6` varchar(6) NOT NULL DEFAULT '',
  `cod_subcate1` varchar(1) NOT NULL DEFAULT '',
  `cod_subcate2` varchar(1) NOT NULL DEFAULT '',
  `cod_iva` varchar(1) NOT NULL DEFAULT '',
  `cod_ieps` varchar(1) NOT NULL DEFAULT '',
  `inventariable` varchar(1) NOT NULL DEFAULT '',
  `cobro_minimo` double NOT NULL DEFAULT 0,
  `moneda` varchar(3) NOT NULL DEFAULT '',
  `usa_bascula` varchar(1) NOT NULL DEFAULT '',
  `donde_se_vende` varchar(1) NOT NULL DEFAULT '',
  `tiene_componentes` varchar(1) NOT NULL DEFAULT '',
  `aparta_paga_todo` varchar(1) NOT NULL DEFAULT '',
  `pide_observaciones` varchar(1) NOT NULL DEFAULT '',
  `dias_entrega` smallint NOT NULL DEFAULT 0,
  `factor_unidades` smallint NOT NULL DEFAULT 0,
  `recicla_existencia` varchar(1) NOT NULL DEFAULT '',
  `cod_impresora` varchar(2) NOT NULL DEFAULT '',
  `udes_entrada` varchar(3) NOT NULL DEFAULT '',
  `udes_salida` varchar(3) NOT NULL DEFAULT '',
  `factor_udes_entrada` smallint NOT NULL DEFAULT 0,
  `traspasable` varchar(1) NOT NULL DEFAULT '',
  `pide_numero_serie` varchar(1) NOT NULL DEFAULT '',
  `impide_venta_bajo_costo` varchar(1) NOT NULL DEFAULT '',
  `puntos_otorga` smallint NOT NULL DEFAULT 0,
  `modificado` varchar(1) NOT NULL DEFAULT '',
  `aplica_descuento_clientes` varchar(1) NOT NULL DEFAULT '',
  `activo` varchar(1) NOT NULL DEFAULT '',
  `observaciones` varchar(255) NOT NULL DEFAULT '',
  `tipo_articulo` varchar(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (`cod_articulo`),
  KEY `IX_articulos_maestro_alterno` (`cod_alterno`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `articulos_existencias` (
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `cod_barras` varchar(20) NOT NULL DEFAULT '',
  `existencia` double NOT NULL DEFAULT 0,
  `piezas_por_empaque` smallint NOT NULL DEFAULT 1,
  `fecha_hora_actualizacion` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fecha_ultima_entrada` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fecha_ultima_salida` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fecha_inv_inicial` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `inventario_inicial` double NOT NULL DEFAULT 0,
  `costo_ultima_entrada` double NOT NULL DEFAULT 0,
  `costo_promedio` double NOT NULL DEFAULT 0,
  `costo_promedio_inicial` double NOT NULL DEFAULT 0,
  `costo_reposicion` double NOT NULL DEFAULT 0,
  `precio_venta` double NOT NULL DEFAULT 0,
  `cod_promocion` varchar(6) NOT NULL DEFAULT '',
  `minimo` double NOT NULL DEFAULT 0,
  `maximo` double NOT NULL DEFAULT 0,
  `reorden` double NOT NULL DEFAULT 0,
  `loc_fisica1` varchar(4) NOT NULL DEFAULT '',
  `loc_fisica2` varchar(4) NOT NULL DEFAULT '',
  `cod_promocion_fija` varchar(6) NOT NULL DEFAULT '',
  `fecha_ultima_venta` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fecha_ultima_compra` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fecha_ultimo_cambio_precio` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  PRIMARY KEY (`cod_articulo`, `sucursal`, `cod_atributo1`, `cod_atributo2`),
  KEY `IX_articulos_existencias_barras` (`cod_barras`, `sucursal`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `articulos_componentes` (
  `cod_articulo_base` varchar(20) NOT NULL DEFAULT '',
  `cod_componente` varchar(20) NOT NULL DEFAULT '',
  `cod_compo_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_compo_atributo2` varchar(6) NOT NULL DEFAULT '',
  `cantidad` double NOT NULL DEFAULT 0,
  `precio` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`cod_articulo_base`, `cod_componente`, `cod_compo_atributo1`, `cod_compo_atributo2`),
  KEY `IX_articulos_componentes_componente` (`cod_componente`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `provedores_costos` (
  `cod_articulo_base` varchar(20) NOT NULL DEFAULT '',
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `ultimo_costo` double NOT NULL DEFAULT 0,
  `cod_articulo_provedor` varchar(8) NOT NULL DEFAULT '',
  `estatus` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_articulo_base`, `cod_provedor`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `articulos_precios_variables` (
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `num_grupo_clientes` int NOT NULL DEFAULT 0,
  `num_cliente` int NOT NULL DEFAULT 0,
  `suc_cliente` varchar(3) NOT NULL DEFAULT '',
  `cantidad_minima` double NOT NULL DEFAULT 0,
  `cantidad_maxima` double NOT NULL DEFAULT 0,
  `precio_venta` double NOT NULL DEFAULT 0,
  `proximo_precio` double NOT NULL DEFAULT 0,
  `fecha_hora_nuevo_precio` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cod_promocion` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_articulo`, `cod_atributo1`, `cod_atributo2`, `sucursal`, `num_cliente`, `num_grupo_clientes`, `cantidad_minima`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `articulos_series` (
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `numero_serie` varchar(20) NOT NULL DEFAULT '',
  `id_venta` int NOT NULL DEFAULT 0,
  `id_pedido` int NOT NULL DEFAULT 0,
  `disponible` varchar(1) NOT NULL DEFAULT '',
  `num_pedimento` varchar(20) NOT NULL DEFAULT '',
  `aduana` varchar(60) NOT NULL DEFAULT '',
  `fecha_entrada` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `info_adicional` varchar(30) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_articulo`, `numero_serie`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `sustancias_activas` (
  `codigo_sustancia` varchar(10) NOT NULL DEFAULT '',
  `nombre_sustancia` varchar(60) NOT NULL DEFAULT '',
  PRIMARY KEY (`codigo_sustancia`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `articulos_genericos` (
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `codigo_sustancia` varchar(10) NOT NULL DEFAULT '',
  `cantidad` double NOT NULL DEFAULT 0,
  `unidades` varchar(10) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_articulo`, `codigo_sustancia`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `conteos_maestro` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `fecha` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `conteo` tinyint unsigned NOT NULL DEFAULT 0,
  `estatus` varchar(1) NOT NULL DEFAULT '',
  `cod_movimiento` varchar(4) NOT NULL DEFAULT '',
  PRIMARY KEY (`sucursal`, `fecha`, `conteo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `conteos_detalle` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `fecha` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `conteo` tinyint unsigned NOT NULL DEFAULT 0,
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `cantidad` double NOT NULL DEFAULT 0,
  `loc_fisica1` varchar(4) NOT NULL DEFAULT '',
  `loc_fisica2` varchar(4) NOT NULL DEFAULT '',
  `usuario` varchar(6) NOT NULL DEFAULT '',
  `existencia` double NOT NULL DEFAULT 0,
  `autoinc` int NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`sucursal`, `fecha`, `conteo`, `cod_articulo`, `cod_atributo1`, `cod_atributo2`),
  KEY `IX_conteos_detalle` (`autoinc`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cambios_costos_maestro` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `fecha_cambio` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `estatus_costos` varchar(1) NOT NULL DEFAULT '',
  `estatus_precios` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`sucursal`, `fecha_cambio`, `cod_provedor`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cambios_costos_detalle` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `fecha_cambio` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `num_grupo_clientes` int NOT NULL DEFAULT 0,
  `num_cliente` int NOT NULL DEFAULT 0,
  `suc_cliente` varchar(3) NOT NULL DEFAULT '',
  `cantidad_minima` double NOT NULL DEFAULT 0,
  `cantidad_maxima` double NOT NULL DEFAULT 0,
  `nuevo_costo_actualizacion` double NOT NULL DEFAULT 0,
  `nuevo_precio_venta` double NOT NULL DEFAULT 0,
  `costo_anterior` double NOT NULL DEFAULT 0,
  `precio_anterior` double NOT NULL DEFAULT 0,
  `cod_promocion` varchar(6) NOT NULL DEFAULT '',
  `ptje_utilidad` double NOT NULL DEFAULT 0,
  `autoinc` int NOT NULL AUTO_INCREMENT,
  PRIMARY KEY (`sucursal`, `fecha_cambio`, `cod_provedor`, `cod_articulo`, `cod_atributo1`, `cod_atributo2`, `num_grupo_clientes`, `num_cliente`, `suc_cliente`, `cantidad_minima`),
  KEY `IX_cambios_costos_detalle` (`autoinc`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cambios_costos_aplicados` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `fecha_cambio` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  PRIMARY KEY (`sucursal`, `fecha_cambio`, `cod_provedor`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `sucursales` (
  `id_sucursal` varchar(3) NOT NULL DEFAULT '',
  `nombre` varchar(30) NOT NULL DEFAULT '',
  `direccion` varchar(100) NOT NULL DEFAULT '',
  `colonia` varchar(100) NOT NULL DEFAULT '',
  `ciudad` varchar(100) NOT NULL DEFAULT '',
  `codigo_postal` varchar(5) NOT NULL DEFAULT '',
  `telefono` varchar(15) NOT NULL DEFAULT '',
  `cuenta_poliza` varchar(20) NOT NULL DEFAULT '',
  `op_entrada_traspaso` varchar(4) NOT NULL DEFAULT '',
  `op_salida_traspaso` varchar(4) NOT NULL DEFAULT '',
  `anexar_sucursal_a_traspasos` varchar(1) NOT NULL DEFAULT '',
  `usuario` varchar(50) NOT NULL DEFAULT '',
  `clave` varchar(50) NOT NULL DEFAULT '',
  `servidor` varchar(50) NOT NULL DEFAULT '',
  `base_datos` varchar(50) NOT NULL DEFAULT '',
  `provider` varchar(20) NOT NULL DEFAULT '',
  `usuario_conexion_vpn` varchar(50) NOT NULL DEFAULT '',
  `clave_conexion_vpn` varchar(50) NOT NULL DEFAULT '',
  `nombre_conexion_vpn` varchar(50) NOT NULL DEFAULT '',
  `anexar_caja_a_nombre_vpn` varchar(1) NOT NULL DEFAULT '',
  `id_cliente` varchar(10) NOT NULL DEFAULT '',
  `email` varchar(50) NOT NULL DEFAULT '',
  `delegacion` varchar(100) NOT NULL DEFAULT '',
  `monedero_usuario` varchar(50) NOT NULL DEFAULT '',
  `monedero_password` varchar(50) NOT NULL DEFAULT '',
  `monedero_url` varchar(100) NOT NULL DEFAULT '',
  `autbanco_formato` varchar(10) NOT NULL DEFAULT '',
  `autbanco_directorio` varchar(100) NOT NULL DEFAULT '',
  `autbanco_programa` varchar(100) NOT NULL DEFAULT '',
  `autbanco_pagos` varchar(100) NOT NULL DEFAULT '',
  `cfd_pac` varchar(20) NOT NULL DEFAULT '',
  `cfd_version` varchar(5) NOT NULL DEFAULT '',
  `cfd_usuario_pac` varchar(50) NOT NULL DEFAULT '',
  `cfd_password_pac` varchar(50) NOT NULL DEFAULT '',
  `cfd_url_pac` varchar(100) NOT NULL DEFAULT '',
  `cfd_ano_aprobacion` varchar(20) NOT NULL DEFAULT '',
  `cfd_num_aprobacion` varchar(20) NOT NULL DEFAULT '',
  `cfd_archivo_cbb` varchar(100) NOT NULL DEFAULT '',
  `cfd_archivo_logo_rfc` varchar(100) NOT NULL DEFAULT '',
  `cfd_servidor_correo` varchar(100) NOT NULL DEFAULT '',
  `cfd_puerto_correo` int NOT NULL DEFAULT 0,
  `cfd_remitente_correo` varchar(100) NOT NULL DEFAULT '',
  `cfd_password_cer` varchar(100) NOT NULL DEFAULT '',
  `cfd_archivo_cer` varchar(100) NOT NULL DEFAULT '',
  `cfd_archivo_key` varchar(100) NOT NULL DEFAULT '',
  `cfd_directorio_archivos` varchar(100) NOT NULL DEFAULT '',
  `cfd_usuario_correo` varchar(100) NOT NULL DEFAULT '',
  `cfd_password_correo` varchar(50) NOT NULL DEFAULT '',
  `cfd_copia_correo` varchar(100) NOT NULL DEFAULT '',
  `cfd_solicita_respuesta_correo` varchar(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (`id_sucursal`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `movimientos_tipos` (
  `codigo_movimiento` varchar(4) NOT NULL DEFAULT '',
  `descripcion` varchar(30) NOT NULL DEFAULT '',
  `tipo_de_operacion` varchar(1) NOT NULL DEFAULT '',
  `tipo_movim` varchar(1) NOT NULL DEFAULT '',
  `afecta_costos` varchar(1) NOT NULL DEFAULT '',
  `pide_provedor` varchar(1) NOT NULL DEFAULT '',
  `requiere_autorizacion` varchar(1) NOT NULL DEFAULT '',
  `tipo_moneda_factura` varchar(3) NOT NULL DEFAULT '',
  `salida_sin_pago` varchar(1) NOT NULL DEFAULT '',
  `pide_codigo_barras` varchar(1) NOT NULL DEFAULT '',
  `pedir_cliente` varchar(1) NOT NULL DEFAULT '',
  `permite_alta_cliente` varchar(1) NOT NULL DEFAULT '',
  `un_consumo_x_cliente` varchar(1) NOT NULL DEFAULT '',
  `afectar_estado_cliente` varchar(1) NOT NULL DEFAULT '',
  `afectar_saldo_cliente` varchar(1) NOT NULL DEFAULT '',
  `pide_vendedor` varchar(1) NOT NULL DEFAULT '',
  `con_autorizacion_vendedor` varchar(1) NOT NULL DEFAULT '',
  `recupera_mismo_vendedor` varchar(1) NOT NULL DEFAULT '',
  `ticket_o_factura` varchar(1) NOT NULL DEFAULT '',
  `serie_facturacion` varchar(3) NOT NULL DEFAULT '',
  `formato_impresion` varchar(50) NOT NULL DEFAULT '',
  `puerto_impresion_factura` varchar(1) NOT NULL DEFAULT '',
  `numero_copias_a_imprimir` smallint NOT NULL DEFAULT 0,
  `tipo_recibo_impresion` varchar(1) NOT NULL DEFAULT '',
  `imprime_total_con_letras` varchar(1) NOT NULL DEFAULT '',
  `imprime_domicilio_fiscal` varchar(1) NOT NULL DEFAULT '',
  `imprime_domicilio_sucursal` varchar(1) NOT NULL DEFAULT '',
  `imprime_logo_empresa` varchar(1) NOT NULL DEFAULT '',
  `imprimir_leyendas_ahorro` varchar(1) NOT NULL DEFAULT '',
  `desglosa_impuestos` varchar(1) NOT NULL DEFAULT '',
  `imp_obsequios_factura` varchar(1) NOT NULL DEFAULT '',
  `importe_minimo_apartado` double NOT NULL DEFAULT 0,
  `ptje_minimo_pago_apartado` double NOT NULL DEFAULT 0,
  `termina_ordenes_en_ventas` varchar(1) NOT NULL DEFAULT '',
  `agrega_componentes_ordenes` varchar(1) NOT NULL DEFAULT '',
  `pide_numero_orden_alterno` varchar(1) NOT NULL DEFAULT '',
  `forma_de_endosar` varchar(1) NOT NULL DEFAULT '',
  `columnas_endoso` smallint NOT NULL DEFAULT 0,
  `leyenda_endoso_arriba` varchar(40) NOT NULL DEFAULT '',
  `leyenda_endoso_abajo` varchar(40) NOT NULL DEFAULT '',
  `pide_tarjeta_bancaria` varchar(1) NOT NULL DEFAULT '',
  `pos_lectura_ini` smallint NOT NULL DEFAULT 0,
  `pos_lectura_fin` smallint NOT NULL DEFAULT 0,
  `numero_tarjeta_valida` varchar(4) NOT NULL DEFAULT '',
  `codigo_pago_bancario` varchar(3) NOT NULL DEFAULT '',
  `ptje_transferir_a_pago` double NOT NULL DEFAULT 0,
  `maximo_porcentaje_descuento` smallint NOT NULL DEFAULT 0,
  `limite_descuento_clave` smallint NOT NULL DEFAULT 0,
  `limite_bonifica_clave` smallint NOT NULL DEFAULT 0,
  `muestra_descuentos` smallint NOT NULL DEFAULT 0,
  `aplicar_mejor_descuento` varchar(1) NOT NULL DEFAULT '',
  `permite_modificar_articulo_registrado` varchar(1) NOT NULL DEFAULT '',
  `cuenta_poliza` varchar(20) NOT NULL DEFAULT '',
  `con_cifra_control` varchar(1) NOT NULL DEFAULT '',
  `imprime_recibo_movimiento` varchar(1) NOT NULL DEFAULT '',
  `pedir_observaciones` varchar(1) NOT NULL DEFAULT '',
  `articulos_restringidos` varchar(1) NOT NULL DEFAULT '',
  `considera_en_factura_findia` varchar(1) NOT NULL DEFAULT '',
  `tipo_movim_contabilidad` varchar(2) NOT NULL DEFAULT '',
  `tipo_exportacion_adirace` varchar(1) NOT NULL DEFAULT '',
  `imprime_produccion` varchar(1) NOT NULL DEFAULT '',
  `pedir_numero_recibo` varchar(1) NOT NULL DEFAULT '',
  `ptje_precio_surtido` double NOT NULL DEFAULT 0,
  `columnas_documento` smallint NOT NULL DEFAULT 0,
  `forma_asignar_puntos` varchar(1) NOT NULL DEFAULT '',
  `articulos_x_factura` smallint NOT NULL DEFAULT 0,
  `programa_impresion` varchar(50) NOT NULL DEFAULT '',
  `numero_copias_a_endosar` smallint NOT NULL DEFAULT 0,
  `exporta_archivo` varchar(1) NOT NULL DEFAULT '',
  `desglosar_departamentos_ffd` varchar(1) NOT NULL DEFAULT 'N',
  `considerar_ventas_facturadas_ffd` varchar(1) NOT NULL DEFAULT 'N',
  `cliente_factura_fin_dia` int NOT NULL DEFAULT 0,
  `datos_cliente_imprimir` varchar(1) NOT NULL DEFAULT 'F',
  `eliminar_cotizacion` varchar(1) NOT NULL DEFAULT '',
  `agrupar_articulos` varchar(1) NOT NULL DEFAULT 'N',
  `muestra_total_neto_ticket` varchar(1) NOT NULL DEFAULT 'S',
  `imprime_ticket_depto` varchar(1) NOT NULL DEFAULT 'A',
  PRIMARY KEY (`codigo_movimiento`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `pagos` (
  `cod_pago` varchar(3) NOT NULL DEFAULT '',
  `descripcion` varchar(30) NOT NULL DEFAULT '',
  `orden_despliegue` smallint NOT NULL DEFAULT 0,
  `pide_numero_doc` varchar(1) NOT NULL DEFAULT '',
  `num_digitos_doc` smallint NOT NULL DEFAULT 0,
  `pide_autorizacion` varchar(1) NOT NULL DEFAULT '',
  `num_digitos_autoriza` smallint NOT NULL DEFAULT 0,
  `pide_clave` varchar(1) NOT NULL DEFAULT '',
  `pide_valida_doc` varchar(1) NOT NULL DEFAULT '',
  `pide_lectura_banda` varchar(1) NOT NULL DEFAULT '',
  `es_tarjeta_credito` varchar(1) NOT NULL DEFAULT '',
  `es_documento` varchar(1) NOT NULL DEFAULT '',
  `puede_dar_cambio` varchar(1) NOT NULL DEFAULT '',
  `max_ptje_cambio` double NOT NULL DEFAULT 0,
  `cambia_documentos` varchar(1) NOT NULL DEFAULT '',
  `tipo_cambio` double NOT NULL DEFAULT 0,
  `limite_pago` double NOT NULL DEFAULT 0,
  `cuenta_poliza` varchar(20) NOT NULL DEFAULT '',
  `afecta_saldos` varchar(1) NOT NULL DEFAULT '',
  `pide_imp_docto_corte` varchar(1) NOT NULL DEFAULT '',
  `imprime_voucher` varchar(1) NOT NULL DEFAULT '',
  `redime_puntos` varchar(1) NOT NULL DEFAULT '',
  `pide_num_docto_corte` varchar(1) NOT NULL DEFAULT '',
  `puntos_otorga` varchar(10) NOT NULL DEFAULT '',
  `pide_password` varchar(1) NOT NULL DEFAULT '',
  `captura_permitida` varchar(1) NOT NULL DEFAULT '',
  `comision_bancaria` double NOT NULL DEFAULT 0,
  `tipo_pago` varchar(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (`cod_pago`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `pagos_restringidos` (
  `cod_pago` varchar(3) NOT NULL DEFAULT '',
  `cod_movimiento` varchar(4) NOT NULL DEFAULT '',
  `cantidad_dia` int NOT NULL DEFAULT 0,
  `importe_dia` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`cod_pago`, `cod_movimiento`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `pagos_restringidos_clientes` (
  `num_cliente` int NOT NULL DEFAULT 0,
  `suc_cliente` varchar(3) NOT NULL DEFAULT '',
  `cod_pago` varchar(3) NOT NULL DEFAULT '',
  PRIMARY KEY (`num_cliente`, `suc_cliente`, `cod_pago`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `impuestos` (
  `cod_impuesto` varchar(1) NOT NULL DEFAULT '',
  `descripcion` varchar(15) NOT NULL DEFAULT '',
  `porcentaje` double NOT NULL DEFAULT 0,
  `iva_o_ieps` varchar(1) NOT NULL DEFAULT '',
  `id_fiscal` smallint NOT NULL DEFAULT 0,
  `cuenta_contable` varchar(20) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_impuesto`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cuentas_contables` (
  `cuenta_poliza` varchar(20) NOT NULL DEFAULT '',
  `descripcion` varchar(60) NOT NULL DEFAULT '',
  `tipo_cuenta` varchar(1) NOT NULL DEFAULT '',
  `tipo_poliza` varchar(3) NOT NULL DEFAULT '',
  `cuenta_transfiere1` varchar(20) NOT NULL DEFAULT '',
  `ptje_transfiere1` double NOT NULL DEFAULT 0,
  `cuenta_transfiere2` varchar(20) NOT NULL DEFAULT '',
  `ptje_transfiere2` double NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `tipo_transferencia` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`cuenta_poliza`, `sucursal`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `motivos_devolucion` (
  `cod_motivo` varchar(1) NOT NULL DEFAULT '',
  `descripcion` varchar(30) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_motivo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `categorias_definicion` (
  `cod_definicion` varchar(1) NOT NULL DEFAULT '',
  `descripcion` varchar(15) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_definicion`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `categorias_maestro` (
  `cod_definicion` varchar(1) NOT NULL DEFAULT '',
  `cod_categoria` varchar(6) NOT NULL DEFAULT '',
  `descripcion` varchar(30) NOT NULL DEFAULT '',
  `cod_promocion` varchar(6) NOT NULL DEFAULT '',
  `cod_iva` varchar(1) NOT NULL DEFAULT '',
  `cod_ieps` varchar(1) NOT NULL DEFAULT '',
  `requiere_clave` varchar(1) NOT NULL DEFAULT '',
  `cuenta_poliza_ventas` varchar(20) NOT NULL DEFAULT '',
  `cuenta_ingresos` varchar(20) NOT NULL DEFAULT '',
  `cuenta_compras` varchar(20) NOT NULL DEFAULT '',
  `comision` double NOT NULL DEFAULT 0,
  `considerar_factura_fin_dia` varchar(1) NOT NULL DEFAULT 'S',
  PRIMARY KEY (`cod_definicion`, `cod_categoria`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `categorias_corridas_maestro` (
  `cod_corrida` varchar(6) NOT NULL DEFAULT '',
  `descripcion` varchar(30) NOT NULL DEFAULT '',
  `id_atributo1` varchar(1) NOT NULL DEFAULT '',
  `id_atributo2` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_corrida`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `categorias_corridas_detalle` (
  `cod_corrida` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_corrida`, `cod_atributo1`, `cod_atributo2`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `promociones` (
  `cod_promocion` varchar(6) NOT NULL DEFAULT '',
  `descripcion` varchar(60) NOT NULL DEFAULT '',
  `fecha_hora_inicio` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fecha_hora_fin` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `verifica_solo_horas` varchar(1) NOT NULL DEFAULT '',
  `porcentaje` double NOT NULL DEFAULT 0,
  `importe` double NOT NULL DEFAULT 0,
  `cuantos_gratis` int NOT NULL DEFAULT 0,
  `maximo` int NOT NULL DEFAULT 0,
  `precio_minimo` double NOT NULL DEFAULT 0,
  `cantidad_origen` smallint NOT NULL DEFAULT 0,
  `cantidad_destino` smallint NOT NULL DEFAULT 0,
  `articulo_destino` varchar(34) NOT NULL DEFAULT '',
  `forma_aplicar` varchar(1) NOT NULL DEFAULT '',
  `cod_artic` varchar(34) NOT NULL DEFAULT '',
  `cod_prove` varchar(6) NOT NULL DEFAULT '',
  `cod_cate1` varchar(6) NOT NULL DEFAULT '',
  `cod_cate2` varchar(6) NOT NULL DEFAULT '',
  `cod_cate3` varchar(6) NOT NULL DEFAULT '',
  `cod_cate4` varchar(6) NOT NULL DEFAULT '',
  `cod_cate5` varchar(6) NOT NULL DEFAULT '',
  `cod_cate6` varchar(6) NOT NULL DEFAULT '',
  `aplica_borra` varchar(1) NOT NULL DEFAULT '',
  `puntos_otorga` int NOT NULL DEFAULT 0,
  `id_clasifica` varchar(1) NOT NULL DEFAULT '',
  `cod_clasifica` varchar(6) NOT NULL DEFAULT '',
  `porcentaje2` double NOT NULL DEFAULT 0,
  `dias_semana` varchar(7) NOT NULL DEFAULT 'LMXJVSD',
  PRIMARY KEY (`cod_promocion`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `promociones_excepciones` (
  `cod_promocion` varchar(6) NOT NULL DEFAULT '',
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_promocion`, `sucursal`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `promociones_otorgadas` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `cod_promocion` varchar(6) NOT NULL DEFAULT '',
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `promociones_disponibles` int NOT NULL DEFAULT 0,
  `promociones_otorgadas` int NOT NULL DEFAULT 0,
  `fecha_aplicacion` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  PRIMARY KEY (`sucursal`, `cod_promocion`, `cod_articulo`, `cod_atributo1`, `cod_atributo2`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `promociones_fin_venta` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `num_grupo_clientes` int NOT NULL DEFAULT 0,
  `num_cliente` int NOT NULL DEFAULT 0,
  `suc_cliente` varchar(3) NOT NULL DEFAULT '',
  `importe_venta_minimo` double NOT NULL DEFAULT 0,
  `importe_venta_maximo` double NOT NULL DEFAULT 0,
  `fecha_hora_inicio` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fecha_hora_fin` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `porcentaje_descuento` double NOT NULL DEFAULT 0,
  `importe_bonificacion` double NOT NULL DEFAULT 0,
  `cantidad_venta_minima` int NOT NULL DEFAULT 0,
  `cantidad_venta_maxima` int NOT NULL DEFAULT 0,
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `id_categoria` varchar(1) NOT NULL DEFAULT '',
  `cod_categoria` varchar(6) NOT NULL DEFAULT '',
  `cod_pago` varchar(3) NOT NULL DEFAULT '',
  `cuantos_gratis` int NOT NULL DEFAULT 0,
  `cod_articulo_gratis` varchar(34) NOT NULL DEFAULT '',
  `aplicar_con_otras_promociones` varchar(1) NOT NULL DEFAULT 'M',
  `cod_pago_abono` varchar(3) NOT NULL DEFAULT '',
  PRIMARY KEY (`sucursal`, `num_grupo_clientes`, `num_cliente`, `suc_cliente`, `cod_articulo`, `cod_atributo1`, `cod_atributo2`, `id_categoria`, `cod_categoria`, `cod_pago`, `importe_venta_minimo`, `cantidad_venta_minima`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `provedores_maestro` (
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `nombre` varchar(60) NOT NULL DEFAULT '',
  `direccion` varchar(60) NOT NULL DEFAULT '',
  `colonia` varchar(60) NOT NULL DEFAULT '',
  `ciudad` varchar(60) NOT NULL DEFAULT '',
  `cod_postal` varchar(5) NOT NULL DEFAULT '',
  `rfc` varchar(15) NOT NULL DEFAULT '',
  `cuenta_poliza` varchar(20) NOT NULL DEFAULT '',
  `fax` varchar(30) NOT NULL DEFAULT '',
  `contacto1` varchar(60) NOT NULL DEFAULT '',
  `email` varchar(180) NOT NULL DEFAULT '',
  `telefono` varchar(30) NOT NULL DEFAULT '',
  `contacto2` varchar(60) NOT NULL DEFAULT '',
  `tiempo_entrega` varchar(15) NOT NULL DEFAULT '',
  `id_negocio` varchar(7) NOT NULL DEFAULT '',
  `dias_credito` int NOT NULL DEFAULT 0,
  `contacto3` varchar(60) NOT NULL DEFAULT '',
  `email2` varchar(180) NOT NULL DEFAULT '',
  `email3` varchar(180) NOT NULL DEFAULT '',
  `telefono2` varchar(30) NOT NULL DEFAULT '',
  `telefono3` varchar(30) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_provedor`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `importacion_farmacias` (
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `mayorista` varchar(15) NOT NULL DEFAULT '',
  `proceso` varchar(15) NOT NULL DEFAULT '',
  `id_negocio` varchar(7) NOT NULL DEFAULT '',
  `nombre_archivo` varchar(70) NOT NULL DEFAULT '',
  `afecta_clasificacion` varchar(1) NOT NULL DEFAULT '',
  `afecta_descripcion` varchar(1) NOT NULL DEFAULT '',
  `afecta_costo_provedor` varchar(1) NOT NULL DEFAULT '',
  `aplica_descuento` varchar(1) NOT NULL DEFAULT '',
  `afecta_costo_medio` varchar(1) NOT NULL DEFAULT '',
  `afecta_costo_ultimo` varchar(1) NOT NULL DEFAULT '',
  `suma_impuesto_precio` varchar(1) NOT NULL DEFAULT '',
  `afecta_precios_en_linea` varchar(1) NOT NULL DEFAULT '',
  `genera_cambio_precios` varchar(1) NOT NULL DEFAULT '',
  `id_agente` varchar(3) NOT NULL DEFAULT '',
  `agrega_en_cambio_precios` varchar(1) NOT NULL DEFAULT 'S',
  `articulos_gratis_afectan_costo` varchar(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (`cod_provedor`, `mayorista`, `proceso`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `importacion_descuentos` (
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `id_categoria` varchar(1) NOT NULL DEFAULT '',
  `cod_categoria` varchar(6) NOT NULL DEFAULT '',
  `porcentaje_descuento` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`cod_provedor`, `id_categoria`, `cod_categoria`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `importacion_excepciones` (
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `id_categoria` varchar(1) NOT NULL DEFAULT '',
  `cod_categoria` varchar(6) NOT NULL DEFAULT '',
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_provedor`, `sucursal`, `id_categoria`, `cod_categoria`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `importacion_rangos_promociones` (
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `precio_inferior` double NOT NULL DEFAULT 0,
  `precio_superior` double NOT NULL DEFAULT 0,
  `cod_promocion` varchar(6) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_provedor`, `precio_inferior`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `importacion_excepciones_rangos_promociones` (
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `id_categoria` varchar(1) NOT NULL DEFAULT '',
  `cod_categoria` varchar(6) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_provedor`, `id_categoria`, `cod_categoria`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `clientes_grupos` (
  `num_grupo` int NOT NULL DEFAULT 0,
  `nombre` varchar(30) NOT NULL DEFAULT '',
  `limite_unidades` int NOT NULL DEFAULT 0,
  `limite_importe` double NOT NULL DEFAULT 0,
  `limite_udes_categ1` int NOT NULL DEFAULT 0,
  `limite_udes_categ2` int NOT NULL DEFAULT 0,
  `limite_udes_categ3` int NOT NULL DEFAULT 0,
  `limite_udes_categ4` int NOT NULL DEFAULT 0,
  `limite_udes_categ5` int NOT NULL DEFAULT 0,
  `limite_udes_categ6` int NOT NULL DEFAULT 0,
  `limite_impo_categ1` double NOT NULL DEFAULT 0,
  `limite_impo_categ2` double NOT NULL DEFAULT 0,
  `limite_impo_categ3` double NOT NULL DEFAULT 0,
  `limite_impo_categ4` double NOT NULL DEFAULT 0,
  `limite_impo_categ5` double NOT NULL DEFAULT 0,
  `limite_impo_categ6` double NOT NULL DEFAULT 0,
  `descuento` double NOT NULL DEFAULT 0,
  `bonificacion` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`num_grupo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `articulos_depuracion` (
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `se_depura` varchar(1) NOT NULL DEFAULT '',
  `id_seleccion` varchar(40) NOT NULL DEFAULT '',
  PRIMARY KEY (`id_seleccion`, `cod_articulo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `clientes_depuracion` (
  `numero_cliente` int NOT NULL DEFAULT 0,
  `se_depura` varchar(1) NOT NULL DEFAULT '',
  `id_seleccion` varchar(40) NOT NULL DEFAULT '',
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  PRIMARY KEY (`id_seleccion`, `numero_cliente`, `sucursal`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `clientes` (
  `numero_cliente` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `nombre` varchar(60) NOT NULL DEFAULT '',
  `rfc` varchar(15) NOT NULL DEFAULT '',
  `codigo_alterno` varchar(8) NOT NULL DEFAULT '',
  `telefono` varchar(15) NOT NULL DEFAULT '',
  `tarjeta_cf` varchar(16) NOT NULL DEFAULT '',
  `grupo_pertenece` int NOT NULL DEFAULT 0,
  `area_pertenece` varchar(6) NOT NULL DEFAULT '',
  `nombre_comercial` varchar(60) NOT NULL DEFAULT '',
  `direccion` varchar(60) NOT NULL DEFAULT '',
  `colonia` varchar(60) NOT NULL DEFAULT '',
  `delegacion` varchar(60) NOT NULL DEFAULT '',
  `ciudad` varchar(60) NOT NULL DEFAULT '',
  `codigo_postal` varchar(60) NOT NULL DEFAULT '',
  `direccion_entrega` varchar(60) NOT NULL DEFAULT '',
  `colonia_entrega` varchar(60) NOT NULL DEFAULT '',
  `delegacion_entrega` varchar(60) NOT NULL DEFAULT '',
  `ciudad_entrega` varchar(60) NOT NULL DEFAULT '',
  `codigo_postal_entrega` varchar(5) NOT NULL DEFAULT '',
  `status` varchar(1) NOT NULL DEFAULT '',
  `muestra_saldo` varchar(1) NOT NULL DEFAULT '',
  `descuento` double NOT NULL DEFAULT 0,
  `bonificacion` double NOT NULL DEFAULT 0,
  `limite_credito1` double NOT NULL DEFAULT 0,
  `limite_credito2` double NOT NULL DEFAULT 0,
  `saldo_actual1` double NOT NULL DEFAULT 0,
  `saldo_actual2` double NOT NULL DEFAULT 0,
  `cuenta_contable` varchar(20) NOT NULL DEFAULT '',
  `fecha_alta` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fecha_ult_compra` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `puntos_acumulados` int NOT NULL DEFAULT 0,
  `puntos_utilizados` int NOT NULL DEFAULT 0,
  `fecha_acumula` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `status_tarjeta_cf` varchar(1) NOT NULL DEFAULT '',
  `dias_credito` smallint NOT NULL DEFAULT 0,
  `contacto1` varchar(60) NOT NULL DEFAULT '',
  `contacto2` varchar(50) NOT NULL DEFAULT '',
  `numero_fax` varchar(15) NOT NULL DEFAULT '',
  `email` varchar(180) NOT NULL DEFAULT '',
  `tipo_cliente` varchar(1) NOT NULL DEFAULT '',
  `ano_compra1` smallint NOT NULL DEFAULT 0,
  `veces_compra1` smallint NOT NULL DEFAULT 0,
  `total_compra1` double NOT NULL DEFAULT 0,
  `ano_compra2` smallint NOT NULL DEFAULT 0,
  `veces_compra2` smallint NOT NULL DEFAULT 0,
  `total_compra2` double NOT NULL DEFAULT 0,
  `ano_compra3` smallint NOT NULL DEFAULT 0,
  `veces_compra3` smallint NOT NULL DEFAULT 0,
  `total_compra3` double NOT NULL DEFAULT 0,
  `modificado` varchar(1) NOT NULL DEFAULT '',
  `cod_vendedor` varchar(6) NOT NULL DEFAULT '',
  PRIMARY KEY (`numero_cliente`, `sucursal`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `doctores` (
  `cedula` varchar(20) NOT NULL DEFAULT '',
  `nombre` varchar(60) NOT NULL DEFAULT '',
  `calle` varchar(60) NOT NULL DEFAULT '',
  `colonia` varchar(60) NOT NULL DEFAULT '',
  `delegacion` varchar(60) NOT NULL DEFAULT '',
  `ciudad` varchar(60) NOT NULL DEFAULT '',
  `cod_postal` varchar(5) NOT NULL DEFAULT '',
  `telefonos` varchar(25) NOT NULL DEFAULT '',
  `universidad` varchar(40) NOT NULL DEFAULT '',
  `modificado` varchar(1) NOT NULL DEFAULT 'S',
  PRIMARY KEY (`cedula`, `nombre`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `mostrador_maestro` (
  `numero_operacion` int NOT NULL DEFAULT 0,
  `fecha_hora_operacion` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `num_cliente` int NOT NULL DEFAULT 0,
  `suc_cliente` varchar(3) NOT NULL DEFAULT '',
  `num_vendedor` varchar(6) NOT NULL DEFAULT '',
  `caja_operacion` smallint NOT NULL DEFAULT 0,
  `estatus_operacion` varchar(1) NOT NULL DEFAULT '',
  `fecha_hora_cobro` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `opera_cobro` varchar(4) NOT NULL DEFAULT '',
  `numero_folio_cobro` int NOT NULL DEFAULT 0,
  `caja_cobro` smallint NOT NULL DEFAULT 0,
  `cajero_cobro` varchar(6) NOT NULL DEFAULT '',
  `descuento_fin_venta` double NOT NULL DEFAULT 0,
  `bonifica_fin_venta` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`numero_operacion`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `mostrador_detalle` (
  `numero_operacion` int NOT NULL DEFAULT 0,
  `id_articulo` int NOT NULL DEFAULT 0,
  `cantidad` double NOT NULL DEFAULT 0,
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `cod_depto` varchar(6) NOT NULL DEFAULT '',
  `precio` double NOT NULL DEFAULT 0,
  `total` double NOT NULL DEFAULT 0,
  `descuento` double NOT NULL DEFAULT 0,
  `bonificacion` double NOT NULL DEFAULT 0,
  `observaciones` varchar(60) NOT NULL DEFAULT '',
  `numero_recibo` int NOT NULL DEFAULT 0,
  `num_vendedor1` varchar(6) NOT NULL DEFAULT '',
  `num_vendedor2` varchar(6) NOT NULL DEFAULT '',
  `descuento2` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`numero_operacion`, `id_articulo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `ordenes_servicio` (
  `numero_orden` int NOT NULL DEFAULT 0,
  `id_orden` smallint NOT NULL DEFAULT 0,
  `estatus_orden` varchar(1) NOT NULL DEFAULT '',
  `numero_alterno` varchar(10) NOT NULL DEFAULT '',
  `num_cliente` int NOT NULL DEFAULT 0,
  `suc_cliente` varchar(3) NOT NULL DEFAULT '',
  `fecha_hora_recibe` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `folio_venta_recibe` int NOT NULL DEFAULT 0,
  `cajero_recibe` varchar(6) NOT NULL DEFAULT '',
  `anticipo_recibe` double NOT NULL DEFAULT 0,
  `caja_recibe` smallint NOT NULL DEFAULT 0,
  `opera_recibe` varchar(4) NOT NULL DEFAULT '',
  `fecha_hora_entrega` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `folio_venta_entrega` int NOT NULL DEFAULT 0,
  `cajero_entrega` varchar(6) NOT NULL DEFAULT '',
  `caja_entrega` smallint NOT NULL DEFAULT 0,
  `opera_entrega` varchar(4) NOT NULL DEFAULT '',
  `descuento_fin_venta` double NOT NULL DEFAULT 0,
  `bonifica_fin_venta` double NOT NULL DEFAULT 0,
  `quien_modifica` varchar(6) NOT NULL DEFAULT '',
  `fecha_hora_modifica` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cantidad_articulos` double NOT NULL DEFAULT 0,
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `precio` double NOT NULL DEFAULT 0,
  `total` double NOT NULL DEFAULT 0,
  `descuento` double NOT NULL DEFAULT 0,
  `bonificacion` double NOT NULL DEFAULT 0,
  `observaciones` varchar(60) NOT NULL DEFAULT '',
  `numero_recibo` int NOT NULL DEFAULT 0,
  `cod_vendedor1` varchar(6) NOT NULL DEFAULT '',
  `cod_vendedor2` varchar(6) NOT NULL DEFAULT '',
  `descuento2` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`numero_orden`, `id_orden`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `apartados_maestro` (
  `num_apartado` int NOT NULL DEFAULT 0,
  `fecha_hora_recibe` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `estatus` varchar(1) NOT NULL DEFAULT '',
  `num_cliente` int NOT NULL DEFAULT 0,
  `sucursal_cliente` varchar(3) NOT NULL DEFAULT '',
  `cod_vendedor` varchar(6) NOT NULL DEFAULT '',
  `fecha_hora_entrega` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `descuento_fin_venta` double NOT NULL DEFAULT 0,
  `bonifica_fin_venta` double NOT NULL DEFAULT 0,
  `total_apartado` double NOT NULL DEFAULT 0,
  `total_abonado` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`num_apartado`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `apartados_articulos` (
  `num_apartado` int NOT NULL DEFAULT 0,
  `id_apartado` smallint NOT NULL DEFAULT 0,
  `cantidad` double NOT NULL DEFAULT 0,
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `precio` double NOT NULL DEFAULT 0,
  `total` double NOT NULL DEFAULT 0,
  `descuento` double NOT NULL DEFAULT 0,
  `bonificacion` double NOT NULL DEFAULT 0,
  `observaciones` varchar(60) NOT NULL DEFAULT '',
  `numero_recibo` int NOT NULL DEFAULT 0,
  `cod_vendedor1` varchar(6) NOT NULL DEFAULT '',
  `cod_vendedor2` varchar(6) NOT NULL DEFAULT '',
  `descuento2` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`num_apartado`, `id_apartado`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `apartados_pagos` (
  `num_apartado` int NOT NULL DEFAULT 0,
  `fecha_hora_movim` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cod_pago` varchar(3) NOT NULL DEFAULT '',
  `id_pago` smallint NOT NULL DEFAULT 0,
  `importe_pago` double NOT NULL DEFAULT 0,
  `cod_movimiento` varchar(4) NOT NULL DEFAULT '',
  `folio_movimiento` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `fecha_hora_corte` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cajero_corte` varchar(6) NOT NULL DEFAULT '',
  `folio_corte` int NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cotiza_maestro` (
  `num_cotiza` int NOT NULL DEFAULT 0,
  `cod_movimiento` varchar(4) NOT NULL DEFAULT '',
  `fecha_hora_cotiza` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `num_cliente` int NOT NULL DEFAULT 0,
  `suc_cliente` varchar(3) NOT NULL DEFAULT '',
  `cod_vendedor` varchar(6) NOT NULL DEFAULT '',
  `descuento_fin_venta` double NOT NULL DEFAULT 0,
  `bonifica_fin_venta` double NOT NULL DEFAULT 0,
  `total_cotiza` double NOT NULL DEFAULT 0,
  `serie_factura` varchar(3) NOT NULL DEFAULT '',
  `num_factura` int NOT NULL DEFAULT 0,
  `fecha_hora_factura` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `concepto_factura` varchar(60) NOT NULL DEFAULT '',
  `observaciones_factura` varchar(255) NOT NULL DEFAULT '',
  `tipo_cambio` double NOT NULL DEFAULT 0,
  `id_movimiento_cobro` int NOT NULL DEFAULT 0,
  `estatus_entregas` varchar(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (`num_cotiza`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cotiza_detalle` (
  `num_cotiza` int NOT NULL DEFAULT 0,
  `id_cotiza` smallint NOT NULL DEFAULT 0,
  `cantidad` double NOT NULL DEFAULT 0,
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `cod_depto` varchar(6) NOT NULL DEFAULT '',
  `precio` double NOT NULL DEFAULT 0,
  `total` double NOT NULL DEFAULT 0,
  `descuento` double NOT NULL DEFAULT 0,
  `bonificacion` double NOT NULL DEFAULT 0,
  `observaciones` varchar(60) NOT NULL DEFAULT '',
  `numero_recibo` int NOT NULL DEFAULT 0,
  `cod_vendedor1` varchar(6) NOT NULL DEFAULT '',
  `cod_vendedor2` varchar(6) NOT NULL DEFAULT '',
  `descuento2` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`num_cotiza`, `id_cotiza`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cotiza_entrega_destinatarios` (
  `cod_destinatario` int NOT NULL DEFAULT 0,
  `nombre` varchar(60) NOT NULL DEFAULT '',
  `calle` varchar(60) NOT NULL DEFAULT '',
  `colonia` varchar(60) NOT NULL DEFAULT '',
  `delegacion` varchar(60) NOT NULL DEFAULT '',
  `ciudad` varchar(60) NOT NULL DEFAULT '',
  `cod_postal` varchar(5) NOT NULL DEFAULT '',
  `telefonos` varchar(25) NOT NULL DEFAULT '',
  `referencias_llegada` varchar(60) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_destinatario`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cotiza_entrega_maestro` (
  `num_cotiza` int NOT NULL DEFAULT 0,
  `nombre_quien_regala` varchar(60) NOT NULL DEFAULT '',
  `observaciones` varchar(80) NOT NULL DEFAULT '',
  `sucursal_entrega` varchar(3) NOT NULL DEFAULT '',
  `sucursal_produce` varchar(3) NOT NULL DEFAULT '',
  PRIMARY KEY (`num_cotiza`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cotiza_entrega_detalle` (
  `num_cotiza` int NOT NULL DEFAULT 0,
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `id_articulo` int NOT NULL DEFAULT 0,
  `cod_destinatario` int NOT NULL DEFAULT 0,
  `fecha_entrega` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `tipo_tarjeta` varchar(1) NOT NULL DEFAULT '',
  `observaciones` varchar(80) NOT NULL DEFAULT '',
  `estatus_entrega` varchar(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (`num_cotiza`, `cod_articulo`, `cod_atributo1`, `cod_atributo2`, `id_articulo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `mesa_regalos_festejados` (
  `cod_festejado` varchar(13) NOT NULL DEFAULT '',
  `nombre` varchar(60) NOT NULL DEFAULT '',
  `calle` varchar(60) NOT NULL DEFAULT '',
  `colonia` varchar(60) NOT NULL DEFAULT '',
  `delegacion` varchar(60) NOT NULL DEFAULT '',
  `ciudad` varchar(60) NOT NULL DEFAULT '',
  `cod_postal` varchar(5) NOT NULL DEFAULT '',
  `telefonos` varchar(25) NOT NULL DEFAULT '',
  `referencias_llegada` varchar(60) NOT NULL DEFAULT '',
  PRIMARY KEY (`cod_festejado`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `mesa_regalos_maestro` (
  `id_evento` varchar(13) NOT NULL DEFAULT '',
  `fecha_evento` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cod_festejado` varchar(13) NOT NULL DEFAULT '',
  `observaciones` varchar(80) NOT NULL DEFAULT '',
  `estatus` varchar(1) NOT NULL DEFAULT 'A',
  PRIMARY KEY (`id_evento`, `fecha_evento`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `mesa_regalos_solicitados` (
  `id_evento` varchar(13) NOT NULL DEFAULT '',
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `cantidad` double NOT NULL DEFAULT 0,
  `cantidad_comprar` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`id_evento`, `cod_articulo`, `cod_atributo1`, `cod_atributo2`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `mesa_regalos_adquiridos` (
  `id_evento` varchar(13) NOT NULL DEFAULT '',
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `sucursal_compra` varchar(3) NOT NULL DEFAULT '',
  `fecha_compra` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `id_movimiento` int NOT NULL DEFAULT 0,
  `cantidad` double NOT NULL DEFAULT 0,
  `nombre_quien_regala` varchar(60) NOT NULL DEFAULT '',
  `fecha_entrega` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `estatus_entrega` varchar(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (`id_evento`, `cod_articulo`, `cod_atributo1`, `cod_atributo2`, `sucursal_compra`, `fecha_compra`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `pedidos_maestro` (
  `id_pedido` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `num_pedido` varchar(20) NOT NULL DEFAULT '',
  `id_pedido_origen` int NOT NULL DEFAULT 0,
  `id_sucursal_origen` varchar(3) NOT NULL DEFAULT '',
  `fecha_hora_pedido` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fecha_hora_captura` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cod_movimiento` varchar(4) NOT NULL DEFAULT '',
  `estatus` varchar(1) NOT NULL DEFAULT '',
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `sucursal_origen` varchar(3) NOT NULL DEFAULT '',
  `sucursal_destino` varchar(3) NOT NULL DEFAULT '',
  `tipo_cambio` double NOT NULL DEFAULT 0,
  `descuento_pedido` double NOT NULL DEFAULT 0,
  `bonifica_pedido` double NOT NULL DEFAULT 0,
  `total_pedido` double NOT NULL DEFAULT 0,
  `total_iva` double NOT NULL DEFAULT 0,
  `total_ieps` double NOT NULL DEFAULT 0,
  `usuario` varchar(6) NOT NULL DEFAULT '',
  `observaciones_pedido` varchar(255) NOT NULL DEFAULT '',
  `caja_pedido` smallint NOT NULL DEFAULT 0,
  `id_movimiento` int NOT NULL DEFAULT 0,
  `modificado` varchar(1) NOT NULL DEFAULT '',
  `exportado` varchar(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (`id_pedido`, `sucursal`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `pedidos_detalle` (
  `id_pedido` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `id_articulo` smallint NOT NULL DEFAULT 0,
  `codigo_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `id_atributo` smallint NOT NULL DEFAULT 0,
  `id_componente` smallint NOT NULL DEFAULT 0,
  `cod_articulo_base` varchar(20) NOT NULL DEFAULT '',
  `es_un_componente` varchar(1) NOT NULL DEFAULT '',
  `cantidad_pedida` double NOT NULL DEFAULT 0,
  `cantidad_recibe_surte` double NOT NULL DEFAULT 0,
  `cantidad_sin_cargo` double NOT NULL DEFAULT 0,
  `precio` double NOT NULL DEFAULT 0,
  `total_neto` double NOT NULL DEFAULT 0,
  `valor_iva` double NOT NULL DEFAULT 0,
  `valor_ieps` double NOT NULL DEFAULT 0,
  `precio_venta_cierre` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`id_pedido`, `sucursal`, `id_articulo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `pedidos_atributos` (
  `id_pedido` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `id_atributo` smallint NOT NULL DEFAULT 0,
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `cantidad_pedida` int NOT NULL DEFAULT 0,
  `cantidad_recibe_surte` int NOT NULL DEFAULT 0,
  `caja_edicion` smallint NOT NULL DEFAULT 0,
  PRIMARY KEY (`id_pedido`, `sucursal`, `id_atributo`, `cod_articulo`, `cod_atributo1`, `cod_atributo2`, `caja_edicion`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `pedidos_por_pagar` (
  `id_pedido` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `num_factura` varchar(60) NOT NULL DEFAULT '',
  `total_factura` double NOT NULL DEFAULT 0,
  `total_pagado` double NOT NULL DEFAULT 0,
  `fecha_factura` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fecha_vence` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `dias_vence` int NOT NULL DEFAULT 0,
  `estatus` varchar(1) NOT NULL DEFAULT 'A',
  `importe_pago` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`id_pedido`, `sucursal`, `cod_provedor`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `pedidos_pagos` (
  `id_pedido` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `cod_pago` varchar(3) NOT NULL DEFAULT '',
  `fecha_hora_pago` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `id_pago` int NOT NULL DEFAULT 0,
  `importe_pago` double NOT NULL DEFAULT 0,
  `usuario` varchar(6) NOT NULL DEFAULT '',
  `num_documento` varchar(20) NOT NULL DEFAULT '',
  PRIMARY KEY (`id_pedido`, `sucursal`, `cod_pago`, `fecha_hora_pago`, `id_pago`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `plan_compras` (
  `ano_plan` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `folio_plan` int NOT NULL DEFAULT 0,
  `id_pedido` int NOT NULL DEFAULT 0,
  `fecha_recibido` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `nombre_provedor` varchar(60) NOT NULL DEFAULT '',
  `plazo` int NOT NULL DEFAULT 0,
  `fecha_revision` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `estatus` varchar(10) NOT NULL DEFAULT '',
  `factura_remision` varchar(20) NOT NULL DEFAULT '',
  `imp_factura` double NOT NULL DEFAULT 0,
  `imp_recibido` double NOT NULL DEFAULT 0,
  `imp_compras_tasa0` double NOT NULL DEFAULT 0,
  `imp_compras_gravadas` double NOT NULL DEFAULT 0,
  `imp_ieps_50` double NOT NULL DEFAULT 0,
  `imp_ieps_30` double NOT NULL DEFAULT 0,
  `imp_ieps_25_vinos` double NOT NULL DEFAULT 0,
  `imp_ieps_25_cervezas` double NOT NULL DEFAULT 0,
  `imp_ieps_25_bebidas` double NOT NULL DEFAULT 0,
  `imp_ieps_20` double NOT NULL DEFAULT 0,
  `imp_iva` double NOT NULL DEFAULT 0,
  `imp_total_con_impuestos` double NOT NULL DEFAULT 0,
  `imp_valor_venta` double NOT NULL DEFAULT 0,
  `ptje_utilidad` double NOT NULL DEFAULT 0,
  `ok_contabilidad` varchar(1) NOT NULL DEFAULT '',
  `fecha_vencimiento` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `imp_a_pagar` double NOT NULL DEFAULT 0,
  `pagos_pac` varchar(1) NOT NULL DEFAULT '',
  `modificado` varchar(1) NOT NULL DEFAULT 'S',
  PRIMARY KEY (`ano_plan`, `sucursal`, `folio_plan`, `id_pedido`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `importacion_ofertas` (
  `fecha_oferta` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `tipo_oferta` varchar(1) NOT NULL DEFAULT '',
  `cantidad_minima` int NOT NULL DEFAULT 0,
  `precio_farmacia` double NOT NULL DEFAULT 0,
  `precio_oferta` double NOT NULL DEFAULT 0,
  `precio_publico` double NOT NULL DEFAULT 0,
  `porcentaje_descuento` double NOT NULL DEFAULT 0,
  `piezas_con_cargo` int NOT NULL DEFAULT 0,
  `piezas_sin_cargo` int NOT NULL DEFAULT 0,
  `cod_articulo_sin_cargo` varchar(20) NOT NULL DEFAULT '',
  `cantidad_a_pedir` int NOT NULL DEFAULT 0,
  PRIMARY KEY (`fecha_oferta`, `cod_articulo`, `cod_provedor`, `tipo_oferta`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cuentas_contables_movimientos` (
  `fecha_poliza` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `tipo_poliza` varchar(1) NOT NULL DEFAULT '',
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `tipo_cuenta` varchar(1) NOT NULL DEFAULT '',
  `numero_cuenta` varchar(20) NOT NULL DEFAULT '',
  `numero_subcuenta` varchar(20) NOT NULL DEFAULT '',
  `nombre` varchar(60) NOT NULL DEFAULT '',
  `importe` double NOT NULL DEFAULT 0,
  `modificado` varchar(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (`fecha_poliza`, `tipo_poliza`, `sucursal`, `tipo_cuenta`, `numero_cuenta`, `numero_subcuenta`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cortes_resumen` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `fecha_hora_corte` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cajero_corte` varchar(6) NOT NULL DEFAULT '',
  `folio_corte` int NOT NULL DEFAULT 0,
  `estatus_corte` varchar(1) NOT NULL DEFAULT '',
  `estatus_proceso` varchar(2) NOT NULL DEFAULT '',
  `caja_corte` smallint NOT NULL DEFAULT 0,
  `nombre_cajero` varchar(69) NOT NULL DEFAULT '',
  `fecha_hora_fin_corte` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fondo_inicio` double NOT NULL DEFAULT 0,
  `imp_efectivo_en_caja` double NOT NULL DEFAULT 0,
  `num_recolecciones_realizo` smallint NOT NULL DEFAULT 0,
  `num_recolecciones_entrego` smallint NOT NULL DEFAULT 0,
  `imp_recolecciones_realizo` double NOT NULL DEFAULT 0,
  `imp_recolecciones_entrego` double NOT NULL DEFAULT 0,
  `total_articulos` double NOT NULL DEFAULT 0,
  `total_venta` double NOT NULL DEFAULT 0,
  `numero_cajon` smallint NOT NULL DEFAULT 0,
  PRIMARY KEY (`sucursal`, `fecha_hora_corte`, `cajero_corte`, `folio_corte`, `estatus_corte`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cortes_detalle` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `fecha_hora_corte` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cajero_corte` varchar(6) NOT NULL DEFAULT '',
  `folio_corte` int NOT NULL DEFAULT 0,
  `id_movimiento` int NOT NULL DEFAULT 0,
  `fecha_hora_movim` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `id_pago` smallint NOT NULL DEFAULT 0,
  `sigla_pago` varchar(3) NOT NULL DEFAULT '',
  `importe_venta` double NOT NULL DEFAULT 0,
  `importe_pago_pesos` double NOT NULL DEFAULT 0,
  `importe_pago_dolares` double NOT NULL DEFAULT 0,
  `tipo_cambio` double NOT NULL DEFAULT 0,
  `cod_movimiento` varchar(4) NOT NULL DEFAULT '',
  `folio_movimiento` int NOT NULL DEFAULT 0,
  `num_documento` varchar(20) NOT NULL DEFAULT '',
  `num_autorizacion` varchar(6) NOT NULL DEFAULT '',
  `quien_autorizo` varchar(6) NOT NULL DEFAULT '',
  `numero_cliente` int NOT NULL DEFAULT 0,
  `sucursal_cliente` varchar(3) NOT NULL DEFAULT '',
  `num_apartado` int NOT NULL DEFAULT 0,
  `num_doctos_recolectados` smallint NOT NULL DEFAULT 0,
  `id_seguimiento` varchar(20) NOT NULL DEFAULT '',
  PRIMARY KEY (`sucursal`, `fecha_hora_corte`, `cajero_corte`, `folio_corte`, `id_movimiento`, `fecha_hora_movim`, `id_pago`, `sigla_pago`),
  KEY `IX_cortes_detalle` (`sucursal`, `cod_movimiento`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cortes_entregas` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `fecha_hora_corte` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cajero_corte` varchar(6) NOT NULL DEFAULT '',
  `folio_corte` int NOT NULL DEFAULT 0,
  `sigla_pago` varchar(3) NOT NULL DEFAULT '',
  `num_doctos_por_entregar` smallint NOT NULL DEFAULT 0,
  `num_doctos_entregados` smallint NOT NULL DEFAULT 0,
  `imp_por_entregar_pesos` double NOT NULL DEFAULT 0,
  `imp_entregado_pesos` double NOT NULL DEFAULT 0,
  `imp_por_entregar_dolares` double NOT NULL DEFAULT 0,
  `imp_entregado_dolares` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`sucursal`, `fecha_hora_corte`, `cajero_corte`, `folio_corte`, `sigla_pago`),
  KEY `IX_cortes_entregas` (`sucursal`, `fecha_hora_corte`, `cajero_corte`, `folio_corte`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `movimientos_maestro` (
  `id_movimiento` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `tipo_opera` varchar(1) NOT NULL DEFAULT '',
  `num_documento` int NOT NULL DEFAULT 0,
  `fecha_hora_movim` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `caja_movim` smallint NOT NULL DEFAULT 0,
  `cod_movimiento` varchar(4) NOT NULL DEFAULT '',
  `serie_factura` varchar(3) NOT NULL DEFAULT '',
  `num_factura` int NOT NULL DEFAULT 0,
  `num_factura_fin` int NOT NULL DEFAULT 0,
  `fecha_hora_factura` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `num_cliente` int NOT NULL DEFAULT 0,
  `sucursal_cliente` varchar(3) NOT NULL DEFAULT '',
  `cod_vendedor` varchar(6) NOT NULL DEFAULT '',
  `cod_provedor` varchar(6) NOT NULL DEFAULT '',
  `sucursal_origen` varchar(3) NOT NULL DEFAULT '',
  `sucursal_destino` varchar(3) NOT NULL DEFAULT '',
  `num_pedido` varchar(20) NOT NULL DEFAULT '',
  `tipo_cambio` double NOT NULL DEFAULT 0,
  `moneda` varchar(3) NOT NULL DEFAULT '',
  `descuento_fin_venta` double NOT NULL DEFAULT 0,
  `bonifica_fin_venta` double NOT NULL DEFAULT 0,
  `total_movimiento` double NOT NULL DEFAULT 0,
  `total_iva` double NOT NULL DEFAULT 0,
  `total_ieps` double NOT NULL DEFAULT 0,
  `fecha_hora_corte` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cajero_corte` varchar(6) NOT NULL DEFAULT '',
  `folio_corte` int NOT NULL DEFAULT 0,
  `concepto_factura` varchar(60) NOT NULL DEFAULT '',
  `observaciones_factura` varchar(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`id_movimiento`, `sucursal`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `movimientos_detalle` (
  `id_movimiento` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `id_articulo` int NOT NULL DEFAULT 0,
  `id_movim_cancela` int NOT NULL DEFAULT 0,
  `motivo_cancela` varchar(1) NOT NULL DEFAULT '',
  `codigo_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `cod_depto` varchar(6) NOT NULL DEFAULT '',
  `id_componente` int NOT NULL DEFAULT 0,
  `cod_articulo_base` varchar(20) NOT NULL DEFAULT '',
  `es_un_componente` varchar(1) NOT NULL DEFAULT '',
  `cantidad` double NOT NULL DEFAULT 0,
  `precio` double NOT NULL DEFAULT 0,
  `total_neto` double NOT NULL DEFAULT 0,
  `ptje_descuento` double NOT NULL DEFAULT 0,
  `bonificacion` double NOT NULL DEFAULT 0,
  `valor_descuentos` double NOT NULL DEFAULT 0,
  `valor_iva` double NOT NULL DEFAULT 0,
  `valor_ieps` double NOT NULL DEFAULT 0,
  `codigo_iva` varchar(1) NOT NULL DEFAULT '',
  `codigo_ieps` varchar(1) NOT NULL DEFAULT '',
  `observaciones` varchar(60) NOT NULL DEFAULT '',
  `numero_recibo` int NOT NULL DEFAULT 0,
  `cod_vendedor1` varchar(6) NOT NULL DEFAULT '',
  `cod_vendedor2` varchar(6) NOT NULL DEFAULT '',
  `existencia_articulo` double NOT NULL DEFAULT 0,
  `existencia_atributo` double NOT NULL DEFAULT 0,
  `costo_promedio` double NOT NULL DEFAULT 0,
  `costo_ultima_entrada` double NOT NULL DEFAULT 0,
  `cuantos_gratis` double NOT NULL DEFAULT 0,
  `cantidad_sin_cargo` double NOT NULL DEFAULT 0,
  `puntos` int NOT NULL DEFAULT 0,
  `ptje_descuento2` double NOT NULL DEFAULT 0,
  `ptje_descuento_monedero` double NOT NULL DEFAULT 0,
  `importe_descuento_monedero` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`id_movimiento`, `sucursal`, `id_articulo`),
  KEY `IX_movimientos_detalle_articulo` (`codigo_articulo`, `sucursal`, `cod_atributo1`, `cod_atributo2`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `movimientos_control_recetas` (
  `id_movimiento` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `id_articulo` int NOT NULL DEFAULT 0,
  `cedula_doctor` varchar(20) NOT NULL DEFAULT '',
  `fecha_receta` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `lote_recibido` varchar(20) NOT NULL DEFAULT '',
  `fecha_caducidad` varchar(10) NOT NULL DEFAULT '',
  `id_receta` int NOT NULL DEFAULT 0,
  PRIMARY KEY (`id_movimiento`, `sucursal`, `id_articulo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `movimientos_facturas` (
  `id_movimiento` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `tipo_movimiento` varchar(1) NOT NULL DEFAULT '',
  `serie_documento` varchar(3) NOT NULL DEFAULT '',
  `num_documento` int NOT NULL DEFAULT 0,
  `estatus` varchar(1) NOT NULL DEFAULT '',
  `total_factura` double NOT NULL DEFAULT 0,
  `iva_factura` double NOT NULL DEFAULT 0,
  `ieps_factura` double NOT NULL DEFAULT 0,
  `cfd_version` varchar(10) NOT NULL DEFAULT '',
  `cfd_UUID` varchar(50) NOT NULL DEFAULT '',
  `cfd_fecha` varchar(50) NOT NULL DEFAULT '',
  `cfd_certificado` varchar(20) NOT NULL DEFAULT '',
  `cfd_ano_aprobacion` varchar(20) NOT NULL DEFAULT '',
  `cfd_num_aprobacion` varchar(20) NOT NULL DEFAULT '',
  `cfd_sello_cadena` varchar(1000) NOT NULL DEFAULT '',
  `cfd_sello_sat` varchar(1000) NOT NULL DEFAULT '',
  PRIMARY KEY (`id_movimiento`, `sucursal`, `serie_documento`, `num_documento`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `movimientos_monedero` (
  `id_movimiento` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `fecha` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `id_monedero` varchar(20) NOT NULL DEFAULT '',
  `nombre_opera` varchar(15) NOT NULL DEFAULT '',
  `importe` double NOT NULL DEFAULT 0,
  `saldo` double NOT NULL DEFAULT 0,
  `autorizacion` varchar(6) NOT NULL DEFAULT '',
  `id_opera` varchar(20) NOT NULL DEFAULT '',
  `modificado` varchar(1) NOT NULL DEFAULT 'S',
  PRIMARY KEY (`id_movimiento`, `sucursal`, `fecha`, `id_monedero`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `importacion_cambios_precios_maestro` (
  `fecha_cambio` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `tipo_cambio` varchar(1) NOT NULL DEFAULT '',
  `revisado` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`fecha_cambio`, `tipo_cambio`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `importacion_cambios_precios_detalle` (
  `fecha_cambio` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `cod_atributo1` varchar(6) NOT NULL DEFAULT '',
  `cod_atributo2` varchar(6) NOT NULL DEFAULT '',
  `precio_anterior` double NOT NULL DEFAULT 0,
  `nuevo_precio` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`fecha_cambio`, `cod_articulo`, `cod_atributo1`, `cod_atributo2`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `importacion_automatica` (
  `id_proceso` varchar(1) NOT NULL DEFAULT 'I',
  `tabla` varchar(20) NOT NULL DEFAULT '',
  `nombre_archivo` varchar(100) NOT NULL DEFAULT '',
  PRIMARY KEY (`id_proceso`, `tabla`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cliente_frecuente` (
  `estatus` varchar(1) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `generales` (
  `autoinc` int NOT NULL AUTO_INCREMENT,
  `numero_sucursal` varchar(3) NOT NULL DEFAULT '',
  `sucursal_matriz` varchar(3) NOT NULL DEFAULT '',
  `nombre_comercial` varchar(30) NOT NULL DEFAULT '',
  `nombre_empresa` varchar(100) NOT NULL DEFAULT '',
  `direccion_fiscal` varchar(100) NOT NULL DEFAULT '',
  `colonia_fiscal` varchar(100) NOT NULL DEFAULT '',
  `ciudad_fiscal` varchar(100) NOT NULL DEFAULT '',
  `cod_postal_fiscal` varchar(5) NOT NULL DEFAULT '',
  `sigla_rfc` varchar(5) NOT NULL DEFAULT '',
  `rfc` varchar(15) NOT NULL DEFAULT '',
  `telefono_empresa` varchar(15) NOT NULL DEFAULT '',
  `frecuencia_cambio_clave` smallint NOT NULL DEFAULT 0,
  `decimales` smallint NOT NULL DEFAULT 0,
  `precios_con_impuesto_incluido` varchar(1) NOT NULL DEFAULT '',
  `costos_con_impuesto_incluido` varchar(1) NOT NULL DEFAULT '',
  `separador_articulos` varchar(1) NOT NULL DEFAULT '',
  `nombre_localiza1` varchar(10) NOT NULL DEFAULT '',
  `nombre_localiza2` varchar(10) NOT NULL DEFAULT '',
  `nombre_articulo` varchar(10) NOT NULL DEFAULT '',
  `nombre_articulo_alterno` varchar(10) NOT NULL DEFAULT '',
  `nombre_cajero` varchar(10) NOT NULL DEFAULT '',
  `nombre_vendedor` varchar(10) NOT NULL DEFAULT '',
  `terminologia_sucursal` varchar(12) NOT NULL DEFAULT '',
  `cantidad_minima` double NOT NULL DEFAULT 0,
  `cantidad_maxima` double NOT NULL DEFAULT 0,
  `limite_precio_inferior` double NOT NULL DEFAULT 0,
  `limite_precio_superior` double NOT NULL DEFAULT 0,
  `hora_inicio_nuevo_dia` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `tope_aviso_recoleccion` double NOT NULL DEFAULT 0,
  `copias_recolecciones` smallint NOT NULL DEFAULT 0,
  `permite_vender_sin_existencia` varchar(1) NOT NULL DEFAULT '',
  `dias_sin_depurar` smallint NOT NULL DEFAULT 0,
  `depurar_al_cerrar_el_dia` varchar(1) NOT NULL DEFAULT '',
  `forma_asignar_puntos_cf` varchar(1) NOT NULL DEFAULT '',
  `puntos_x_pesos` varchar(8) NOT NULL DEFAULT '',
  `pesos_x_puntos` varchar(8) NOT NULL DEFAULT '',
  `puntos_minimos` int NOT NULL DEFAULT 0,
  `id_tarjeta_cf_valida` varchar(5) NOT NULL DEFAULT '',
  `tiempo_validez_puntos_cf` smallint NOT NULL DEFAULT 0,
  `veces_cf_dia_sin_clave` smallint NOT NULL DEFAULT 0,
  `exige_captura_cf` varchar(1) NOT NULL DEFAULT '',
  `asigna_puntos_cf_al_redimir` varchar(1) NOT NULL DEFAULT '',
  `importacion_automatica_cf` varchar(1) NOT NULL DEFAULT '',
  `pedir_nip_huella_cf` varchar(1) NOT NULL DEFAULT '',
  `alta_movim_cualquier_dia` varchar(1) NOT NULL DEFAULT '',
  `op_recibe_pedido` varchar(4) NOT NULL DEFAULT '',
  `op_surte_pedido` varchar(4) NOT NULL DEFAULT '',
  `importa_pedido_afecta_existencia` varchar(1) NOT NULL DEFAULT '',
  `exporta_pedido_afecta_existencia` varchar(1) NOT NULL DEFAULT '',
  `muestra_codigo_articulo_pedidos` varchar(1) NOT NULL DEFAULT '',
  `muestra_costos_pedido_elabora` varchar(1) NOT NULL DEFAULT '',
  `muestra_costos_pedido_recibe` varchar(1) NOT NULL DEFAULT '',
  `muestra_costos_pedido_surte` varchar(1) NOT NULL DEFAULT '',
  `muestra_costos_inventario` varchar(1) NOT NULL DEFAULT '',
  `genera_pedido_cancelado` varchar(1) NOT NULL DEFAULT '',
  `elige_oferta_de_lista` varchar(1) NOT NULL DEFAULT '',
  `op_entrada_transferencia` varchar(4) NOT NULL DEFAULT '',
  `op_salida_transferencia` varchar(4) NOT NULL DEFAULT '',
  `aplica_nuevos_precios` varchar(1) NOT NULL DEFAULT '',
  `exige_retiro_fodo_inicio` varchar(1) NOT NULL DEFAULT '',
  `redondea_ptje_descuentos` varchar(1) NOT NULL DEFAULT '',
  `pedir_fondo_inicio` varchar(1) NOT NULL DEFAULT '',
  `simbolo_moneda` varchar(5) NOT NULL DEFAULT '',
  `unidad_monetaria` varchar(20) NOT NULL DEFAULT '',
  `extension_monetaria` varchar(5) NOT NULL DEFAULT '',
  `separador_numerico` varchar(1) NOT NULL DEFAULT '',
  `pedir_motivo_devolucion` varchar(1) NOT NULL DEFAULT '',
  `hay_articulos_usan_bascula` varchar(1) NOT NULL DEFAULT '',
  `fecha_hora_corte_fin_dia` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `importa_existencia` varchar(1) NOT NULL DEFAULT '',
  `importa_inv_inicial` varchar(1) NOT NULL DEFAULT '',
  `importa_fecha_entrada` varchar(1) NOT NULL DEFAULT '',
  `importa_fecha_salida` varchar(1) NOT NULL DEFAULT '',
  `importa_fecha_inicial` varchar(1) NOT NULL DEFAULT '',
  `importa_costo_entrada` varchar(1) NOT NULL DEFAULT '',
  `importa_costo_medio` varchar(1) NOT NULL DEFAULT '',
  `importa_costo_promedio_inicial` varchar(1) NOT NULL DEFAULT '',
  `importa_costo_reposicion` varchar(1) NOT NULL DEFAULT '',
  `importa_localizaciones` varchar(1) NOT NULL DEFAULT '',
  `importa_max_min_reorden` varchar(1) NOT NULL DEFAULT '',
  `importa_separador` varchar(3) NOT NULL DEFAULT '',
  `dias_sugiere_compras` smallint NOT NULL DEFAULT 0,
  `elimina_cotizacion` varchar(1) NOT NULL DEFAULT '',
  `sugiere_costo_pedido` varchar(1) NOT NULL DEFAULT '',
  `copias_cambio_documento` smallint NOT NULL DEFAULT 0,
  `copias_retiro_fondo` smallint NOT NULL DEFAULT 0,
  `importe_maximo_fondo_inicio` double NOT NULL DEFAULT 0,
  `servidor_clientes` varchar(50) NOT NULL DEFAULT '',
  `base_datos_clientes` varchar(50) NOT NULL DEFAULT '',
  `usuario_clientes` varchar(50) NOT NULL DEFAULT '',
  `clave_clientes` varchar(50) NOT NULL DEFAULT '',
  `provider_clientes` varchar(50) NOT NULL DEFAULT '',
  `delegacion_fiscal` varchar(100) NOT NULL DEFAULT '',
  `maximo_intentos_uso_clave` tinyint unsigned NOT NULL DEFAULT 0,
  `segundos_desasigna_usuarios` int NOT NULL DEFAULT 0,
  `version_corvanta` double NOT NULL DEFAULT 0,
  `importa_cuentas_impuestos` varchar(1) NOT NULL DEFAULT 'S',
  `importa_cuentas_categorias` varchar(1) NOT NULL DEFAULT 'S',
  `importa_cuentas_proveedores` varchar(1) NOT NULL DEFAULT 'S',
  `importa_cuentas_pagos` varchar(1) NOT NULL DEFAULT 'S',
  `importa_cuentas_clientes` varchar(1) NOT NULL DEFAULT 'S',
  `importa_cuentas_movimientos` varchar(1) NOT NULL DEFAULT 'S',
  `importa_cuentas_usuarios` varchar(1) NOT NULL DEFAULT 'S',
  `importa_password_usuarios` varchar(1) NOT NULL DEFAULT 'S',
  PRIMARY KEY (`autoinc`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `actualizaciones_pendientes` (
  `proceso` varchar(10) NOT NULL DEFAULT '',
  `version_alcanzada` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`proceso`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `cajas` (
  `numero` smallint NOT NULL DEFAULT 0,
  `nombre` varchar(20) NOT NULL DEFAULT '',
  `tipo_operacion_mas_comun` varchar(4) NOT NULL DEFAULT '',
  `muestra_existencias_pantalla` varchar(1) NOT NULL DEFAULT '',
  `forma_vender` varchar(1) NOT NULL DEFAULT '',
  `cambia_cajero_cada_venta` varchar(1) NOT NULL DEFAULT '',
  `tipo_de_maquina` varchar(1) NOT NULL DEFAULT '',
  `tipo_impresora` varchar(1) NOT NULL DEFAULT '',
  `tipo_teclado` varchar(1) NOT NULL DEFAULT '',
  `tipo_lector_banda_magnetica` varchar(1) NOT NULL DEFAULT '',
  `modelo_impresor` varchar(1) NOT NULL DEFAULT '',
  `imprime_corte_inicial` varchar(1) NOT NULL DEFAULT '',
  `codigo_imprimir` varchar(1) NOT NULL DEFAULT '',
  `respalda_venta` varchar(1) NOT NULL DEFAULT '',
  `genera_auditoria` varchar(1) NOT NULL DEFAULT '',
  `forma_operar_usuarios` varchar(1) NOT NULL DEFAULT '',
  `huella_remota` varchar(1) NOT NULL DEFAULT '',
  `timeout_huella_remota` smallint NOT NULL DEFAULT 0,
  `leyenda_arriba1` varchar(45) NOT NULL DEFAULT '',
  `leyenda_arriba2` varchar(45) NOT NULL DEFAULT '',
  `leyenda_arriba3` varchar(45) NOT NULL DEFAULT '',
  `leyenda_abajo1` varchar(45) NOT NULL DEFAULT '',
  `leyenda_abajo2` varchar(45) NOT NULL DEFAULT '',
  `leyenda_abajo3` varchar(45) NOT NULL DEFAULT '',
  `impresora_ticket` varchar(50) NOT NULL DEFAULT '',
  `impresora_cortes` varchar(50) NOT NULL DEFAULT '',
  `impresora_catalogos` varchar(50) NOT NULL DEFAULT '',
  `impresora_reportes` varchar(50) NOT NULL DEFAULT '',
  `impresora_facturas` varchar(50) NOT NULL DEFAULT '',
  `impresora_endosos` varchar(50) NOT NULL DEFAULT '',
  `impresora_pedidos` varchar(50) NOT NULL DEFAULT '',
  `impresora_etiquetas` varchar(50) NOT NULL DEFAULT '',
  `id_impresora_ticket` varchar(6) NOT NULL DEFAULT '',
  `id_impresora_cortes` varchar(6) NOT NULL DEFAULT '',
  `id_impresora_catalogos` varchar(6) NOT NULL DEFAULT '',
  `id_impresora_reportes` varchar(6) NOT NULL DEFAULT '',
  `id_impresora_facturas` varchar(6) NOT NULL DEFAULT '',
  `id_impresora_endosos` varchar(6) NOT NULL DEFAULT '',
  `id_impresora_pedidos` varchar(6) NOT NULL DEFAULT '',
  `id_impresora_etiquetas` varchar(6) NOT NULL DEFAULT '',
  `minutos_importacion` int NOT NULL DEFAULT 0,
  PRIMARY KEY (`numero`),
  UNIQUE KEY `UX_cajas_nombre` (`nombre`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `auditoria` (
  `sucursal_operacion` varchar(3) NOT NULL DEFAULT '',
  `fecha_hora_mov` datetime(3) NOT NULL DEFAULT '1900-01-01 00:00:00',
  `clave_usuario` varchar(6) NOT NULL DEFAULT '',
  `id_funcion` smallint NOT NULL DEFAULT 0,
  `caja` smallint NOT NULL DEFAULT 0,
  `operacion` varchar(1) NOT NULL DEFAULT '',
  `datos` varchar(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`sucursal_operacion`, `fecha_hora_mov`, `clave_usuario`, `id_funcion`, `caja`, `operacion`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `impresoras` (
  `id_impresora` varchar(6) NOT NULL DEFAULT '',
  `nombre` varchar(30) NOT NULL DEFAULT '',
  `retorno_de_carro` varchar(50) NOT NULL DEFAULT '',
  `salto_linea` varchar(50) NOT NULL DEFAULT '',
  `salto_hoja` varchar(50) NOT NULL DEFAULT '',
  `salta_lineas_inicio` varchar(50) NOT NULL DEFAULT '',
  `salta_lineas_final` varchar(50) NOT NULL DEFAULT '',
  `tipo_letra` varchar(50) NOT NULL DEFAULT '',
  `separacion_entre_lineas` varchar(50) NOT NULL DEFAULT '',
  `paso_comprimido` varchar(50) NOT NULL DEFAULT '',
  `lineas_por_pagina` varchar(50) NOT NULL DEFAULT '',
  `corta_papel` varchar(50) NOT NULL DEFAULT '',
  `suelta_hoja` varchar(50) NOT NULL DEFAULT '',
  `reset_impresora` varchar(50) NOT NULL DEFAULT '',
  `lectura_bascula` varchar(50) NOT NULL DEFAULT '',
  `abre_cajon` varchar(50) NOT NULL DEFAULT '',
  `codigo_barras` varchar(50) NOT NULL DEFAULT '',
  `calor_impresora` smallint NOT NULL DEFAULT 0,
  `columnas` smallint NOT NULL DEFAULT 0,
  `tipo_impresora` varchar(1) NOT NULL DEFAULT '',
  `vista_previa` varchar(1) NOT NULL DEFAULT '',
  `tipo_letra_inicio` varchar(50) NOT NULL DEFAULT '',
  `tipo_letra_fin` varchar(50) NOT NULL DEFAULT '',
  PRIMARY KEY (`id_impresora`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `folios` (
  `id_folio` varchar(3) NOT NULL DEFAULT '',
  `id_caja` int NOT NULL DEFAULT 0,
  `folio` int NOT NULL DEFAULT 0,
  `descripcion` varchar(30) NOT NULL DEFAULT '',
  `folio_limite` int NOT NULL DEFAULT 0,
  PRIMARY KEY (`id_folio`, `id_caja`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `fun_funciones` (
  `id_funcion` smallint NOT NULL DEFAULT 0,
  `descripcion` varchar(60) NOT NULL DEFAULT '',
  `con_clave` varchar(1) NOT NULL DEFAULT '',
  `registra_auditoria` varchar(1) NOT NULL DEFAULT '',
  `posicion_llave` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`id_funcion`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `fun_grupos` (
  `clave_grupo` varchar(6) NOT NULL DEFAULT '',
  `descripcion` varchar(60) NOT NULL DEFAULT '',
  `estatus` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`clave_grupo`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `fun_usuarios` (
  `clave_usuario` varchar(6) NOT NULL DEFAULT '',
  `clave_secreta` varchar(128) NOT NULL DEFAULT '',
  `nombre` varchar(60) NOT NULL DEFAULT '',
  `fecha_expira` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `estatus` varchar(1) NOT NULL DEFAULT '',
  `grupo` varchar(6) NOT NULL DEFAULT '',
  `long_huella` smallint NOT NULL DEFAULT 0,
  `huella` longblob NOT NULL DEFAULT '',
  `que_dedo` smallint NOT NULL DEFAULT 0,
  `porcentaje_comision` double NOT NULL DEFAULT 0,
  `intentos_uso_clave` tinyint unsigned NOT NULL DEFAULT 0,
  `cuenta_faltante` varchar(20) NOT NULL DEFAULT '',
  `cuenta_sobrante` varchar(20) NOT NULL DEFAULT '',
  PRIMARY KEY (`clave_usuario`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `fun_derechos` (
  `grupo_usuario` varchar(1) NOT NULL DEFAULT '',
  `clave` varchar(6) NOT NULL DEFAULT '',
  `funcion` smallint NOT NULL DEFAULT 0,
  `permite` varchar(1) NOT NULL DEFAULT '',
  `otorga` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`grupo_usuario`, `clave`, `funcion`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `concentrador_modificados` (
  `id_tabla` varchar(4) NOT NULL DEFAULT '',
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `codigo1` varchar(20) NOT NULL DEFAULT '',
  `codigo2` varchar(20) NOT NULL DEFAULT '',
  `accion_cm` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`id_tabla`, `sucursal`, `codigo1`, `codigo2`, `accion_cm`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `concentrador_modificados_articulos` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `cod_articulo` varchar(20) NOT NULL DEFAULT '',
  `accion_cm` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`sucursal`, `cod_articulo`, `accion_cm`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `concentrador_modificados_movimientos` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `id_movimiento` int NOT NULL DEFAULT 0,
  `accion_cm` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`sucursal`, `id_movimiento`, `accion_cm`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `concentrador_procesos` (
  `tabla` varchar(60) NOT NULL DEFAULT '',
  `proceso` varchar(1) NOT NULL DEFAULT '',
  `sucursal_origen` varchar(3) NOT NULL DEFAULT '',
  `sucursal_destino` varchar(3) NOT NULL DEFAULT '',
  PRIMARY KEY (`tabla`, `proceso`, `sucursal_origen`, `sucursal_destino`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `concentrador_estatus` (
  `fecha_hora` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `tabla` varchar(60) NOT NULL DEFAULT '',
  `proceso` varchar(1) NOT NULL DEFAULT '',
  `estatus` varchar(1) NOT NULL DEFAULT '',
  `sucursal_origen` varchar(3) NOT NULL DEFAULT '',
  `sucursal_destino` varchar(3) NOT NULL DEFAULT '',
  `observaciones` varchar(255) NOT NULL DEFAULT '',
  `sucursal_opera` varchar(3) NOT NULL DEFAULT '',
  PRIMARY KEY (`fecha_hora`, `tabla`, `sucursal_opera`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `tarjetas_regalo` (
  `sucursal_genera` varchar(3) NOT NULL DEFAULT '',
  `id_tarjeta` int NOT NULL DEFAULT 0,
  `id_movimiento_genera` int NOT NULL DEFAULT 0,
  `sucursal_canjea` varchar(3) NOT NULL DEFAULT '',
  `id_movimiento_canjea` int NOT NULL DEFAULT 0,
  `fecha_genera` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `fecha_canjea` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `modificado` varchar(1) NOT NULL DEFAULT 'S',
  PRIMARY KEY (`sucursal_genera`, `id_tarjeta`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `clientes_monedero` (
  `id_tarjeta` varchar(20) NOT NULL DEFAULT '',
  `num_cliente` int NOT NULL DEFAULT 0,
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `nombre` varchar(60) NOT NULL DEFAULT '',
  `email` varchar(180) NOT NULL DEFAULT '',
  PRIMARY KEY (`id_tarjeta`),
  KEY `IX_num_cliente` (`num_cliente`, `sucursal`),
  KEY `IX_nombre` (`nombre`),
  KEY `IX_email` (`email`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `ventas_pendientes` (
  `id_caja` smallint NOT NULL DEFAULT 0,
  `cajero` varchar(6) NOT NULL DEFAULT '',
  `fecha_hora` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `CodigoOperacion` varchar(4) NOT NULL DEFAULT '',
  `ContadorIdComponentes` int NOT NULL DEFAULT 0,
  `ContadorArticuloRegistrado` int NOT NULL DEFAULT 0,
  `IdMovimientoRecuperado` int NOT NULL DEFAULT 0,
  `FolioVentaRecuperado` int NOT NULL DEFAULT 0,
  `FolioMostradorRecuperado` int NOT NULL DEFAULT 0,
  `FolioOrdenServicioRecuperado` int NOT NULL DEFAULT 0,
  `FolioApartadoRecuperado` int NOT NULL DEFAULT 0,
  `FolioCotizacionRecuperado` int NOT NULL DEFAULT 0,
  `FormaSumarComponentesEnOrdenes` varchar(1) NOT NULL DEFAULT '',
  `TotalVenta` double NOT NULL DEFAULT 0,
  `ImprimirTicketFactura` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`id_caja`, `cajero`, `fecha_hora`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `articulos_componentes_edicion` (
  `cod_articulo_base` varchar(20) NOT NULL DEFAULT '',
  `numero_caja` smallint NOT NULL DEFAULT 0,
  PRIMARY KEY (`cod_articulo_base`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `clientes_puntos` (
  `tarjeta_cf` varchar(20) NOT NULL DEFAULT '',
  `sucursal_opera` varchar(3) NOT NULL DEFAULT '',
  `id_movimiento` int NOT NULL DEFAULT 0,
  `id_opera_cf` int NOT NULL DEFAULT 0,
  `fecha_movimiento` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `estatus` varchar(1) NOT NULL DEFAULT '',
  `puntos` int NOT NULL DEFAULT 0,
  `saldo_anterior` int NOT NULL DEFAULT 0,
  `modificado` varchar(1) NOT NULL DEFAULT '',
  PRIMARY KEY (`tarjeta_cf`, `sucursal_opera`, `id_movimiento`, `id_opera_cf`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `clientes_puntos_recibidos` (
  `tarjeta_cf` varchar(20) NOT NULL DEFAULT '',
  `sucursal_opera` varchar(3) NOT NULL DEFAULT '',
  `id_movimiento` int NOT NULL DEFAULT 0,
  `id_opera_cf` int NOT NULL DEFAULT 0,
  `puntos` int NOT NULL DEFAULT 0,
  PRIMARY KEY (`tarjeta_cf`, `sucursal_opera`, `id_movimiento`, `id_opera_cf`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `clientes_cobrar_maestro` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `numero_cliente` int NOT NULL DEFAULT 0,
  `sucursal_cliente` varchar(3) NOT NULL DEFAULT '',
  `id_movim_opera` int NOT NULL DEFAULT 0,
  `estatus` varchar(1) NOT NULL DEFAULT '',
  `importe_cargo` double NOT NULL DEFAULT 0,
  `importe_abonado` double NOT NULL DEFAULT 0,
  `importe_cargo_dolares` double NOT NULL DEFAULT 0,
  `tipo_cambio` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`sucursal`, `numero_cliente`, `sucursal_cliente`, `id_movim_opera`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE TABLE `clientes_cobrar_detalle` (
  `sucursal` varchar(3) NOT NULL DEFAULT '',
  `numero_cliente` int NOT NULL DEFAULT 0,
  `sucursal_cliente` varchar(3) NOT NULL DEFAULT '',
  `id_movim_opera` int NOT NULL DEFAULT 0,
  `fecha_opera` datetime NOT NULL DEFAULT '1900-01-01 00:00:00',
  `folio_movimiento` int NOT NULL DEFAULT 0,
  `cod_movimiento` varchar(4) NOT NULL DEFAULT '',
  `saldo_afecta` varchar(1) NOT NULL DEFAULT '',
  `importe_opera` double NOT NULL DEFAULT 0,
  PRIMARY KEY (`sucursal`, `numero_cliente`, `sucursal_cliente`, `id_movim_opera`, `fecha_opera`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1 COLLATE=latin1_general_ci;

CREATE VIEW `vsReporteVentasXCorte` AS
  SELECT mt.descripcion AS descripcion, cd.cod_movimiento AS cod_movimiento, cd.sucursal AS sucursal, cd.fecha_hora_corte AS fecha_corte,
  COUNT(DISTINCT CASE WHEN cd.sigla_pago = 'EFE' AND cd.importe_venta >= 0 THEN cd.id_movimiento END) - COUNT(DISTINCT CASE WHEN cd.sigla_pago = 'EFE' AND cd.importe_venta < 0 THEN cd.id_movimiento END) AS cantidad_efectivo,
  SUM(CASE WHEN cd.sigla_pago = 'EFE' THEN cd.importe_pago_pesos ELSE 0 END) AS importe_efectivo,
  COUNT(DISTINCT CASE WHEN cd.sigla_pago <> 'EFE' AND cd.importe_venta >= 0 THEN cd.id_movimiento END) - COUNT(DISTINCT CASE WHEN cd.sigla_pago <> 'EFE' AND cd.importe_venta < 0 THEN cd.id_movimiento END) AS cantidad_documento,
  SUM(CASE WHEN cd.sigla_pago <> 'EFE' THEN cd.importe_pago_pesos ELSE 0 END) AS importe_documento
  FROM cortes_detalle cd INNER JOIN movimientos_tipos mt ON mt.codigo_movimiento = cd.cod_movimiento
  GROUP BY mt.descripcion, cd.cod_movimiento, cd.sucursal, cd.fecha_hora_corte;

