#include "forms/viewer_window.h"

#include "forms/formspp.h"
#include "forms/formspp_widgets.h"
#include "forms/viewer_command.h"
#include "util/Stringpp.h"
#include "util/list_templates.h"

#include <FL/Fl.H>
#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Window.H>
#include <FL/forms.H>

#include <algorithm>
#include <climits>
#include <fstream>

namespace {

// Longest line that the browser is given; the rest of a line is cut off.
const std::string::size_type browser_line_max = 161;

Fl_Button* add_caption_button(int x, int y, int w, int h, const char* caption)
{
  Fl_Button* b = fl_add_button(FL_NORMAL_BUTTON, x, y, w, h, caption);
  b->labelfont(FL_TIMES);
  b->labelsize(12);
  return b;
}

}  // namespace

OFD_afficheur::OFD_afficheur(Fl_Window* p, int e) : english(e), parent(p)
{
  build();
}

OFD_afficheur::~OFD_afficheur()
{
  delete window;
}

// The widgets are placed as the forms layer takes them, y growing downwards;
// closing the form mirrors them vertically, as for every form of the system.
void OFD_afficheur::build()
{
  // The viewer is a top-level window of its own, whatever group the caller
  // has open, and closing the form must close no group of the caller's.
  Fl_Group* outer = Fl_Group::current();
  Fl_Group::current(nullptr);

  const bool en = english != 0;
  window = fl_bgn_form(FL_NO_BOX, 820, 500);
  fl_add_box(FL_UP_BOX, 0, 0, 820, 500, "");
  browser = new Fl_Browser(10, 50, 800, 370);
  browser->type(FL_HOLD_BROWSER);
  browser->box(FL_DOWN_BOX);
  browser->color(49);
  browser->labelfont(FL_TIMES);
  title_label = fl_add_Stext(FL_NO_BOX, 230, 20, 310, 20, "");
  title_label->labelsize(14);
  title_label->align(FL_ALIGN_INSIDE);
  title_label->labelfont(FL_HELVETICA_BOLD);
  title_label->labeltype(FL_NORMAL_LABEL);
  page_label = fl_add_Stext(FL_NO_BOX, 80, 20, 120, 20, "");
  next_button = add_caption_button(270, 430, 120, 20, en ? "next page" : "page suivante");
  previous_button = add_caption_button(270, 460, 120, 20, en ? "previous page" : "page precedente");
  cancel_button = add_caption_button(40, 430, 90, 50, en ? "CANCEL" : "ANNULER");
  pdf_button = add_caption_button(460, 430, 100, 50, en ? "pdf file" : "fichier pdf");
  text_button = add_caption_button(660, 430, 100, 50, en ? "text file" : "fichier texte");
  page_input = new Fl_Input(150, 445, 40, 20);
  page_input->type(FL_NORMAL_INPUT);
  go_button = fl_add_button(FL_NORMAL_BUTTON, 190, 445, 20, 20, "");
  fl_end_form();
  // Closing through the frame queues the window itself: read as a cancel.
  window->callback(Fl_Widget::default_callback);

  Fl_Group::current(outer);
}

void OFD_afficheur::activation(const std::string* lines, int count, const std::string& title,
                               const std::string& viewer)
{
  if (parent != nullptr) parent->deactivate();
  if (lines != nullptr && formspp_display_available()) {
    if (count < 0) count = 0;
    pdf_viewer = viewer;
    page = 0;
    screen_filter.reset(new OFD_afficheur_filtre_affichage(lines, count));
    print_filter.reset(new OFD_afficheur_filtre_impression(lines, count));
    text_filter.reset(new OFD_afficheur_filtre_texte(lines, count));
    visu_page();
    fl_set_object_Slabel(title_label, title, 81);
    fl_show_form(window, FL_PLACE_MOUSE, FL_TRANSIENT, "");
    run();
    window->hide();
  }
  if (parent != nullptr) parent->activate();
}

void OFD_afficheur::activation(std::list<std::string>& lines, const std::string& title,
                               const std::string& viewer)
{
  std::string* array = array_convert(lines);
  activation(array, static_cast<int>(lines.size()), title, viewer);
  // The filters point into the array: they go with it.
  screen_filter.reset();
  print_filter.reset();
  text_filter.reset();
  delete[] array;
}

// Reads the buttons from FLTK's queue until a cancel; waits for events while
// the queue is empty. A timer callback run at the start of a wait may queue a
// button and leave the wait blocked with nothing else to come: the wait is
// bounded, so such a press is read within a tenth of a second.
void OFD_afficheur::run()
{
  for (;;) {
    Fl::check();
    Fl_Widget* o = Fl::readqueue();
    if (o == nullptr) {
      if (!window->shown()) return;
      Fl::wait(0.1);
      continue;
    }
    if (o == previous_button) {
      page_precedente();
    } else if (o == next_button) {
      page_suivante();
    } else if (o == pdf_button) {
      fichier_pdf();
    } else if (o == text_button) {
      fichier_texte();
    } else if (o == go_button) {
      // Pages are typed counted from 1.
      long long k = static_cast<long long>(Stol(page_input->value())) - 1;
      if (k >= INT_MIN && k <= INT_MAX) page_numero(static_cast<int>(k));
    } else if (o == cancel_button || o == window) {
      return;
    }
  }
}

void OFD_afficheur::visu_page()
{
  if (!screen_filter) return;
  const std::string text = screen_filter->visu_page(page);
  browser->clear();
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    browser->add(text.substr(start, std::min(end - start, browser_line_max)).c_str());
    start = end + 1;
  }
  browser->show();
  fl_set_object_Slabel(page_label,
                       "page " + unslong2S(static_cast<unsigned long>(page) + 1) + " / " +
                           unslong2S(static_cast<unsigned long>(screen_filter->nb_pages()) + 1) +
                           "    ",
                       25);
  fl_set_Sinput(page_input, unslong2S(static_cast<unsigned long>(page) + 1));
}

void OFD_afficheur::page_precedente()
{
  if (page > 0) {
    --page;
    visu_page();
  }
}

void OFD_afficheur::page_suivante()
{
  if (screen_filter && page < screen_filter->nb_pages()) {
    ++page;
    visu_page();
  }
}

void OFD_afficheur::page_numero(int k)
{
  if (screen_filter && k >= 0 && k <= screen_filter->nb_pages()) {
    page = k;
    visu_page();
  }
}

void OFD_afficheur::report(const char* french, const char* english_text,
                           const std::string& what) const
{
  fl_show_Salert(std::string(english != 0 ? english_text : french) + what);
}

void OFD_afficheur::fichier_pdf()
{
  if (!print_filter) return;
  std::fstream out("tmp.pdf", std::ios::out | std::ios::trunc);
  if (!out) {
    report("ERREUR : impossible d'ouvrir le fichier ", "ERROR: cannot open file ", "tmp.pdf");
    return;
  }
  print_filter->imprime_pdf(out);
  out.close();
  if (!out) {
    report("ERREUR : impossible d'ecrire le fichier ", "ERROR: cannot write file ", "tmp.pdf");
    return;
  }
  if (!pdf_viewer.empty())
    imprime_tmp_pdf();
  else
    fl_show_Smessages(english != 0 ? "generation of tmp.pdf file"
                                   : "generation du fichier tmp.pdf");
}

void OFD_afficheur::fichier_texte()
{
  if (!text_filter) return;
  std::fstream out("tmp.txt", std::ios::out | std::ios::trunc);
  if (!out) {
    report("ERREUR : impossible d'ouvrir le fichier ", "ERROR: cannot open file ", "tmp.txt");
    return;
  }
  text_filter->imprime(out);
  out.close();
  if (!out) {
    report("ERREUR : impossible d'ecrire le fichier ", "ERROR: cannot write file ", "tmp.txt");
    return;
  }
  fl_show_Smessages(english != 0 ? "generation of tmp.txt file" : "generation du fichier tmp.txt");
}

void OFD_afficheur::imprime_tmp_pdf()
{
  if (!viewer_show_then_remove(pdf_viewer, "tmp.pdf"))
    report("ERREUR : impossible de lancer ", "ERROR: cannot start ", pdf_viewer);
}

void OFD_afficheur::imprime_tmp_ps()
{
  if (!viewer_show_then_remove("ghostview", "tmp.ps"))
    report("ERREUR : impossible de lancer ", "ERROR: cannot start ", "ghostview");
}
