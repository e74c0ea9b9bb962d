/*
 * Forwards each query to one owned XServer; constructor and destructor are defined here, where its
 * type is complete, as unique_ptr needs for deletion.
 */
#include "XDisplayOnly.h"

#include "platform/window/x11/XServer.h"

XDisplayOnly::XDisplayOnly() : server_(std::make_unique<XServer>()) {}
XDisplayOnly::~XDisplayOnly() = default;
bool XDisplayOnly::Running() const {
  return server_->Running();
}
bool XDisplayOnly::UnderWeston() const {
  return server_->UnderWeston();
}
const std::string& XDisplayOnly::Missing() const {
  return server_->Missing();
}
const std::string& XDisplayOnly::Name() const {
  return server_->Name();
}
