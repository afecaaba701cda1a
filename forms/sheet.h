// OFL_vision_sheet: drawing operations into FLTK's current drawing surface,
// each confined to the sheet's clip rectangle while that rectangle is in
// force. Call them only where FLTK drawing is allowed (inside a widget's
// draw, or an offscreen). The sheet owns no window and no widget.
#ifndef FORMS_SHEET_H
#define FORMS_SHEET_H

#include <string>

class OFL_vision_sheet {
 public:
  // No clip rectangle, colour 56 (FLTK's black).
  OFL_vision_sheet();

  // Clip rectangle (x, y, w, h) and colour c. A width or height of 0 or less
  // means no clipping at all.
  void define(int x, int y, int w, int h, int c);
  // Clip rectangle only; the colour is kept.
  void resize(int x, int y, int w, int h);

  // Every operation below draws in the given colour and leaves it current;
  // the three bound shapes leave 56 current (their outline colour).
  void ofl_line(int x1, int y1, int x2, int y2, int colour);
  // Dashed, then the line style is set back to solid (style 0, width 0).
  void ofl_dash_line(int x1, int y1, int x2, int y2, int colour);
  // A zigzag of three strokes from (x1, y1) to (x2, y2).
  void ofl_break_line(int x1, int y1, int x2, int y2, int colour);
  void ofl_rect(int x, int y, int w, int h, unsigned int colour);
  void ofl_rectf(int x, int y, int w, int h, unsigned int colour);
  // Circles fit the d-by-d square whose top-left corner is (x, y).
  void ofl_circ(int x, int y, int d, unsigned int colour);
  void ofl_circf(int x, int y, int d, unsigned int colour);
  // Filled in the colour, outlined in 56.
  void ofl_rectbound(int x, int y, int w, int h, unsigned int colour);
  void ofl_circbound(int x, int y, int d, unsigned int colour);
  // A filled 40-degree wedge at (x2, y2) pointing back along the line from
  // (x1, y1); its radius is the line's length.
  void ofl_arrowbound(int x1, int y1, int x2, int y2, unsigned int colour);
  // Text laid out in the box by FLTK's alignment bits; "@name" codes are
  // drawn as FLTK symbols. Note the order: size, then font.
  void ofl_drw_text(unsigned int align, int x, int y, int w, int h, unsigned int colour, int size,
                    int font, const char* text);
  // The same with a string; note the order: font, then size.
  void ofl_drw_String(unsigned int align, int x, int y, int w, int h, unsigned int colour, int font,
                      int size, const std::string& text);
  // The shaft from (x1, y1) to (x2, y2) and two head strokes of the given
  // length, at angle (radians) on either side of it, ending at (x2, y2).
  void ofl_drw_arrow_line(int x1, int y1, int x2, int y2, int length, double angle, int colour);

  int clip_x0;
  int clip_y0;
  int clip_x1;  // clip_x0 + width
  int clip_y1;  // clip_y0 + height
  int colour;   // kept for callers; the drawing operations take their own

 private:
  bool clipping() const;
  // Pushes the clip rectangle when in force, then sets the colour.
  void begin(unsigned int c) const;
  void end() const;
};

#endif
