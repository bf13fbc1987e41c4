#pragma once
// Letters typed into a closed list box choose its first item that starts with them, read with
// the Turkish case rules (platform/TurkishText): "i" reaches "İSTANBUL" and "ı" reaches "IĞDIR",
// as the lists' incremental search reads them. The letters add up while they come quickly, as
// the lists' search keeps its typed prefix, so a clerk's keys typed ahead choose the same item
// as keys typed with pauses. A choice made so tells the window as a click in the list does
// (activated). Editable list boxes take their letters as text and are left alone.
class QComboBox;
class QWidget;

void chooseByTypedLetters(QComboBox* box);
// The same for every list box of the window (from setUpWindowKeys).
void chooseByTypedLettersInEveryListBox(QWidget* window);
