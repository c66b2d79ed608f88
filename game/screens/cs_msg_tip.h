#pragma once
// The message panel every screen carries: a message, up to three buttons (GO, NO, OK) and a
// mode that says what GO and OK do besides closing the panel. The owning screen shows the
// panel's object, then fills it with SetText.
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/object_ref.h"

namespace pf {
class Label;
}

class Cs_MsgTip : public pf::Component {
 public:
  pf::Label* Tx_Note = nullptr;
  pf::Label* Tx_NoteLeft = nullptr;
  pf::Label* Tx_GO = nullptr;
  pf::Label* Tx_OK = nullptr;
  pf::Label* Tx_NO = nullptr;
  pf::ObjectRef Btn_GO;
  pf::ObjectRef Btn_OK;
  pf::ObjectRef Btn_NO;
  // "AdsPoint", "ShowAD", "Nothing", or anything a caller passes.
  std::string Go_Mode;

  // An empty caption hides its button and leaves its old caption; NO comes before GO.
  void SetText(const std::string& ShowWord, const std::string& _NO, const std::string& _GO, const std::string& _OK,
               const std::string& go_Mode);
  void MyBTN_GO();
  void MyBTN_NO();
  void MyBTN_OK();
  void CloseMsgTip();
};
