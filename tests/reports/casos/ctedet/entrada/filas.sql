update generales set sucursal_matriz = '001', numero_sucursal = '001', hora_inicio_nuevo_dia = '1900-01-01 00:00:00', precios_con_impuesto_incluido = 'S';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion) values ('V01','VENTA MOSTRADOR','V');
insert into clientes_grupos (num_grupo,nombre) values (1,'MAYOREO');
insert into clientes (numero_cliente,sucursal,nombre,codigo_alterno,grupo_pertenece) values (7,'001','FERRETERIA DEL CENTRO','FC7',1);
-- a customer whose group has no row: left out
insert into clientes (numero_cliente,sucursal,nombre,grupo_pertenece) values (8,'001','SIN GRUPO',9);
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('A1','MARTILLO');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('K1','JUEGO DE LLAVES');
insert into articulos_maestro (cod_articulo,descripcion_larga) values ('C1','ACEITE DE OLIVA EXTRA VIRGEN 500ML');
insert into movimientos_maestro (id_movimiento,sucursal,fecha_hora_corte,cod_movimiento,num_cliente,sucursal_cliente,num_factura) values (20,'001','2024-03-05 18:00:00','V01',7,'001',300);
-- total_neto 116 with taxes 16 and discount 10
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_descuentos,valor_iva,costo_promedio,es_un_componente,observaciones) values (20,'001',1,'A1',-2,116,10,16,30,'N','MANGO ROJO');
-- a name longer than its column stops before the quantity
insert into movimientos_maestro (id_movimiento,sucursal,fecha_hora_corte,cod_movimiento,num_cliente,sucursal_cliente,num_factura) values (22,'001','2024-03-05 19:00:00','V01',7,'001',301);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,costo_promedio,es_un_componente) values (22,'001',1,'C1',-1,100,0,60,'N');
-- a kit component line: never listed
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cantidad,total_neto,valor_iva,es_un_componente) values (20,'001',2,'K1',-1,50,0,'S');
insert into movimientos_maestro (id_movimiento,sucursal,fecha_hora_corte,cod_movimiento,num_cliente,sucursal_cliente) values (21,'001','2024-03-06 18:00:00','V01',8,'001');
insert into movimientos_detalle (id_movimiento,sucursal,codigo_articulo,cantidad,total_neto,es_un_componente) values (21,'001','A1',-1,58,'N');
