-- the seeded database has no company row: one first, for the settings that follow
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, separador_articulos = '-', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
insert into provedores_maestro (cod_provedor,nombre) values ('PR1','PROVEEDOR UNO');
insert into provedores_maestro (cod_provedor,nombre) values ('PR2','PROVEEDOR DOS');
delete from movimientos_tipos;
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('E01','ENTRADA COMPRA','M','E','S');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('S01','SALIDA AJUSTE','M','S','N');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('010','VENTA MOSTRADOR','V','S','N');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1,cod_provedor) values ('ARTA','ARTICULO A','S','S','','PR1');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1,cod_provedor) values ('ARTB','ARTICULO B','S','S','','PR1');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1,cod_provedor) values ('ARTC','ARTICULO C','S','S','','PR2');
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTA','','','001',9,1,5,20);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTB','','','001',4,1,6,0);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTC','','','001',0,1,3,9);
-- ARTB sells by its variable price from 1 to 10 units
insert into articulos_precios_variables (cod_articulo,sucursal,cantidad_minima,cantidad_maxima,precio_venta) values ('ARTB','001',1,10,15);
-- ARTA: 10 in at 5, 2 out; a line without base article (group report only)
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (1,'001','E01','M','2024-03-05 09:00:00','2024-03-05 09:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,total_neto,costo_promedio) values (1,'001',1,'ARTA','ARTA',10,-50,5);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,total_neto,costo_promedio) values (1,'001',2,'ARTB','ARTB',4,-24,6);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,total_neto,costo_promedio) values (1,'001',3,'ARTA','',1,-5,5);
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (2,'001','S01','M','2024-03-20 09:00:00','2024-03-20 09:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,total_neto,costo_promedio) values (2,'001',1,'ARTA','ARTA',-2,10,5);
-- ARTC: in and out again, q = 0
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,total_neto,costo_promedio) values (1,'001',4,'ARTC','ARTC',3,-9,3);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,total_neto,costo_promedio) values (2,'001',2,'ARTC','ARTC',-3,12,3);
-- a sale is no inventory movement
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte) values (3,'001','010','V','2024-03-21 09:00:00','2024-03-21 09:00:00');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cantidad,total_neto,costo_promedio) values (3,'001',1,'ARTA','ARTA',-1,20,5);
