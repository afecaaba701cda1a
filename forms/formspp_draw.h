// Colour drawing wrappers and a hit test. Each wrapper sets FLTK's current
// colour, then draws one shape into FLTK's current drawing surface (only
// inside a widget's drawing or an offscreen surface), and leaves the colour
// changed. Colours are FLTK colour values.
#ifndef FORMS_FORMSPP_DRAW_H
#define FORMS_FORMSPP_DRAW_H

// A filled ellipse inscribed in the box (x, y, w, h).
void fl_ovalf(int x, int y, int w, int h, unsigned int colour);
void fl_ovalf(int x, int y, int w, int h, int colour);
// A filled circle of diameter d whose bounding box has its top left corner at (x, y).
void fl_circf(int x, int y, int d, unsigned int colour);
void fl_circf(int x, int y, int d, int colour);
// A filled rectangle with a black outline; the current colour is black afterwards.
void fl_rectbound(int x, int y, int w, int h, int colour);
void fl_rectbound(int& x, int& y, int& w, int& h, unsigned int& colour);  // writes nothing back
// A line from (x1, y1) to (x2, y2). An unsigned variable given as the colour
// fits both forms: pass a value, or pick the reference form explicitly.
void fl_line(int x1, int y1, int x2, int y2, unsigned int colour);
void fl_line(int x1, int y1, int x2, int y2, unsigned int& colour);

// Whether (px, py) lies on the segment from (x1, y1) to (x2, y2): inside its
// range (ends included) and nearer than tolerance (strictly) to it. A segment
// whose ends coincide is treated as vertical.
bool point_dans_segment(double px, double py, double x1, double y1, double x2, double y2,
                        double tolerance);

#endif
