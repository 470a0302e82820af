-- weighed stock: the branch sums and the totals keep their fractions as the lines do
insert into generales (sucursal_matriz) select '' from dual where not exists (select * from generales);
update generales set sucursal_matriz = '001', numero_sucursal = '001', nombre_empresa = 'Mi Empresa S.A. de C.V.', decimales = 2, separador_articulos = '-', hora_inicio_nuevo_dia = '1900-01-01 00:00:00';
insert into sucursales (id_sucursal,nombre) values ('001','CENTRO');
insert into sucursales (id_sucursal,nombre) values ('002','NORTE');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1,usa_bascula) values ('QUESO','QUESO FRESCO','S','S','','S');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1,usa_bascula) values ('JAMON','JAMON DE PAVO','S','S','','S');
insert into articulos_maestro (cod_articulo,descripcion_larga,inventariable,activo,cod_subcate1) values ('VASO','VASO','S','S','');
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('QUESO','','','001',1.25,1,80,120);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('QUESO','','','002',2.5,1,80,120);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('JAMON','','','001',0.375,1,90,140);
insert into articulos_existencias (cod_articulo,cod_atributo1,cod_atributo2,sucursal,existencia,piezas_por_empaque,costo_promedio,precio_venta) values ('VASO','','','001',3,1,1,2);
