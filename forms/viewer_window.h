// The paging text viewer: shows a document in the viewer line markup one
// viewer page (77 rows) at a time, jumps to a typed page, and writes it as
// "tmp.pdf" (shown with an external viewer, then deleted, when a viewer path
// is set) or as "tmp.txt", both in the current directory.
//
// Built once, activated any number of times. An activation disables the
// parent window, runs its own event loop until "ANNULER"/"CANCEL" is pressed
// or the window is closed, hides the viewer and enables the parent again.
// Without a display it shows nothing and returns at once.
#ifndef FORMS_VIEWER_WINDOW_H
#define FORMS_VIEWER_WINDOW_H

#include "forms/viewer_filters.h"
#include "forms/viewer_print.h"

#include <list>
#include <memory>
#include <string>

class Fl_Browser;
class Fl_Button;
class Fl_Input;
class Fl_Widget;
class Fl_Window;

class OFD_afficheur {
 public:
  // english non-zero: English captions and messages; 0: French.
  OFD_afficheur(Fl_Window* parent, int english);
  ~OFD_afficheur();
  OFD_afficheur(const OFD_afficheur&) = delete;
  OFD_afficheur& operator=(const OFD_afficheur&) = delete;

  // Runs the viewer on the lines; the title shows its first 81 characters. An
  // empty viewer path leaves "tmp.pdf" in place. A null array shows nothing.
  void activation(const std::string* lines, int count, const std::string& title,
                  const std::string& viewer);
  void activation(std::list<std::string>& lines, const std::string& title,
                  const std::string& viewer);

  // Refills the browser, the page label and the page field for the page shown.
  void visu_page();
  void page_precedente();
  void page_suivante();
  // Shows page k (0 is the first) when the document has it.
  void page_numero(int k);
  void fichier_pdf();
  void fichier_texte();
  // Shows "tmp.pdf" with the viewer program, then deletes it.
  void imprime_tmp_pdf();
  // Shows "tmp.ps" with the program "ghostview", then deletes it.
  void imprime_tmp_ps();

  // The viewer's own window (hidden between activations).
  Fl_Window* form() const { return window; }

 private:
  void build();
  void run();
  void report(const char* french, const char* english, const std::string& what) const;

  int english;
  int page = 0;
  std::unique_ptr<OFD_afficheur_filtre_affichage> screen_filter;
  std::unique_ptr<OFD_afficheur_filtre_impression> print_filter;
  std::unique_ptr<OFD_afficheur_filtre_texte> text_filter;
  std::string pdf_viewer;
  Fl_Window* window = nullptr;
  Fl_Window* parent;
  Fl_Widget* title_label = nullptr;
  Fl_Widget* page_label = nullptr;
  Fl_Browser* browser = nullptr;
  Fl_Button* previous_button = nullptr;
  Fl_Button* next_button = nullptr;
  Fl_Button* cancel_button = nullptr;
  Fl_Button* pdf_button = nullptr;
  Fl_Button* text_button = nullptr;
  Fl_Input* page_input = nullptr;
  Fl_Button* go_button = nullptr;
};

#endif
