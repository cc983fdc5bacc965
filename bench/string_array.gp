# String[] results: the cost of one call against the number of names, bridge and both floors.
# gnuplot -e "data='string_array.dat'; output='string_array.png'" string_array.gp
set terminal pngcairo size 900,700 font "DejaVu Sans,11"
set output output
set multiplot layout 2,1 title "String[] out (cHBCatGetCells): bridge, floor and deleting floor, x86\\_64 JVM"
set logscale x
set grid
set key top left
set format x "10^{%L}"
set xrange [5:2000000]

set logscale y
set format y "10^{%L}"
set ylabel "µs per call"
plot data using 1:($2/1000) with linespoints lw 2 pt 7 title "bridge", \
     data using 1:($3/1000) with linespoints lw 2 pt 6 dt 2 title "floor", \
     data using 1:($4/1000) with linespoints lw 1 pt 4 dt 3 title "deleting floor"

unset logscale y
set format y "%g"
set yrange [0:*]
set ylabel "ns per name"
set xlabel "names in the list"
plot data using 1:5 with linespoints lw 2 pt 7 title "bridge", \
     data using 1:6 with linespoints lw 2 pt 6 dt 2 title "floor", \
     data using 1:7 with linespoints lw 1 pt 4 dt 3 title "deleting floor"
unset multiplot
