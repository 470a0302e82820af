-- the seeded database has no company row: one first, for the settings that follow
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, separador_articulos = '-', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
delete from movimientos_tipos;
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('E01','ENTRADA COMPRA','M','E','S');
insert into movimientos_tipos (codigo_movimiento,descripcion,tipo_de_operacion,tipo_movim,pide_provedor) values ('010','VENTA MOSTRADOR','V','S','N');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1) values ('ARTA','ARTICULO A','S','S','');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1) values ('ARTB','ARTICULO B','S','S','');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1) values ('TOALLA','TOALLA','S','S','');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1) values ('VASO','VASO','S','S','');
-- today's stock rows; the glass never moved: 3 packages of 12
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTA','','','001',6,1,6,21);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTA','','','002',30,1,5,20);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('ARTB','','','001',17,1,3,9);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('TOALLA','','','001',8,1,4,15);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('VASO','','','001',3,12,1,2);
-- day 1: entries in both branches
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (1,'001','E01','M','2024-03-04 09:00:00','2024-03-04 09:00:00',-50);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada,precio,es_un_componente) values (1,'001',1,'ARTA','ARTA','','',10,10,5,5,0,'N');
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (1,'002','E01','M','2024-03-04 09:00:00','2024-03-04 09:00:00',-150);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada,precio,es_un_componente) values (1,'002',1,'ARTA','ARTA','','',30,30,5,5,0,'N');
-- day 2: a towel sold, then a kit component line; two lines of one article at 12:00
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (2,'001','010','V','2024-03-05 10:00:00','2024-03-05 10:00:00',15);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada,precio,es_un_componente) values (2,'001',1,'TOALLA','TOALLA','','',-1,9,4,4,15,'N');
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (3,'001','010','V','2024-03-05 12:00:00','2024-03-05 12:00:00',58);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada,precio,es_un_componente) values (3,'001',1,'ARTA','ARTA','','',-2,8,5,5,19,'N');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada,precio,es_un_componente) values (3,'001',2,'ARTA','ARTA','','',-1,7,5.5,6,20,'N');
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (4,'001','010','V','2024-03-05 18:00:00','2024-03-05 18:00:00',0);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada,precio,es_un_componente) values (4,'001',1,'TOALLA','KIT','','',-1,8,99,99,0,'S');
-- day 3: the second article's only line
insert into movimientos_maestro (id_movimiento,sucursal,cod_movimiento,tipo_opera,fecha_hora_movim,fecha_hora_corte,total_movimiento) values (5,'001','010','V','2024-03-06 09:00:00','2024-03-06 09:00:00',48);
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada,precio,es_un_componente) values (5,'001',1,'ARTB','ARTB','','',-3,17,3,3,9,'N');
insert into movimientos_detalle (id_movimiento,sucursal,id_articulo,codigo_articulo,cod_articulo_base,cod_atributo1,cod_atributo2,cantidad,existencia_articulo,costo_promedio,costo_ultima_entrada,precio,es_un_componente) values (5,'001',2,'ARTA','ARTA','','',-1,6,6,6,21,'N');
