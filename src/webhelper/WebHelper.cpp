// Shows one web page for Slumbra: a GtkPlug put into the program's window
// (XEmbed) holding a WebKit view, driven over the socket pair the program
// hands over (see HelperWebView.h for the messages). It loads nothing but
// http and https addresses, and asks the program before every navigation.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/web/WebLine.h"

namespace {

int channelFd = -1;
WebKitWebView* view = nullptr;
WebLineReader reader;
uint64_t nextSeq = 1;
// Navigations waiting for the program's answer.
std::map<uint64_t, WebKitPolicyDecision*> waiting;

void Say(const WebMessage& m) {
  const std::string line = EncodeWebMessage(m);
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = send(channelFd, line.data() + done, line.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The program is gone: so are we.
      _exit(0);
    }
    done += size_t(n);
  }
}

bool IsWeb(const char* uri) {
  return uri && (g_ascii_strncasecmp(uri, "http://", 7) == 0 || g_ascii_strncasecmp(uri, "https://", 8) == 0);
}

gboolean DecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                      gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // What the engine cannot show (a download) is not fetched.
    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_mime_type_supported(response))
      webkit_policy_decision_ignore(decision);
    else
      webkit_policy_decision_use(decision);
    return TRUE;
  }
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(navigation);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = webkit_uri_request_get_uri(request);
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    Say({"newwindow", {uri ? uri : ""}});
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // The page and its frames alike wait for the program's word.
  const uint64_t seq = nextSeq++;
  g_object_ref(decision);
  waiting[seq] = decision;
  Say({"before", {std::to_string(seq), uri ? uri : ""}});
  return TRUE;
}

void Answer(uint64_t seq, bool allow) {
  auto it = waiting.find(seq);
  if (it == waiting.end()) return;
  WebKitPolicyDecision* decision = it->second;
  waiting.erase(it);
  auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitURIRequest* request = webkit_navigation_action_get_request(
      webkit_navigation_policy_decision_get_navigation_action(navigation));
  if (allow && IsWeb(webkit_uri_request_get_uri(request)))
    webkit_policy_decision_use(decision);
  else
    webkit_policy_decision_ignore(decision);
  g_object_unref(decision);
}

void LoadChanged(WebKitWebView* v, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const char* uri = webkit_web_view_get_uri(v);
  Say({"complete", {uri ? uri : ""}});
}

// A new window asked for without a navigation decision (window.open from a
// script): told to the program, never opened.
GtkWidget* Create(WebKitWebView*, WebKitNavigationAction* action, gpointer) {
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  Say({"newwindow", {uri ? uri : ""}});
  return nullptr;
}

void ScriptDone(GObject* source, GAsyncResult* result, gpointer data) {
  const std::string seq = std::to_string(reinterpret_cast<uintptr_t>(data));
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
  if (!value) {
    Say({"result", {seq, "error", error ? error->message : "the script failed"}});
    if (error) g_error_free(error);
    return;
  }
  std::string text;
  if (!jsc_value_is_undefined(value) && !jsc_value_is_null(value)) {
    char* s = jsc_value_to_string(value);
    if (s) text = s;
    g_free(s);
  }
  g_object_unref(value);
  Say({"result", {seq, "ok", text}});
}

void Command(const WebMessage& m) {
  auto field = [&](size_t i) { return i < m.fields.size() ? m.fields[i] : std::string(); };
  if (m.verb == "navigate") {
    const std::string uri = field(0);
    if (IsWeb(uri.c_str())) webkit_web_view_load_uri(view, uri.c_str());
  } else if (m.verb == "answer") {
    Answer(std::strtoull(field(0).c_str(), nullptr, 10), field(1) == "allow");
  } else if (m.verb == "script") {
    const std::string code = field(1);
    const uintptr_t seq = std::strtoull(field(0).c_str(), nullptr, 10);
    webkit_web_view_evaluate_javascript(view, code.c_str(), gssize(code.size()), nullptr, nullptr, nullptr,
                                        ScriptDone, reinterpret_cast<gpointer>(seq));
  } else if (m.verb == "stop") {
    webkit_web_view_stop_loading(view);
  } else if (m.verb == "quit") {
    gtk_main_quit();
  }
}

gboolean Readable(gint fd, GIOCondition, gpointer) {
  char buf[65536];
  const ssize_t n = recv(fd, buf, sizeof buf, 0);
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return G_SOURCE_CONTINUE;
  if (n <= 0) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  reader.Feed(std::string_view(buf, size_t(n)));
  while (std::optional<std::string> line = reader.NextLine())
    if (std::optional<WebMessage> m = DecodeWebLine(*line)) Command(*m);
  if (reader.Broken()) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

// The program's window went, or took the page out: nothing left to show.
void PlugGone(GtkWidget*, gpointer) {
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  long socketId = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--fd") == 0) channelFd = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--socket") == 0) socketId = std::atol(argv[i + 1]);
    // The program's display, which need not be $DISPLAY.
    if (std::strcmp(argv[i], "--display") == 0) g_setenv("DISPLAY", argv[i + 1], TRUE);
  }
  if (channelFd < 0 || socketId == 0) {
    std::fprintf(stderr, "usage: %s --fd N --socket WINDOW [--display NAME] (started by Slumbra)\n", argv[0]);
    return 2;
  }
  prctl(PR_SET_PDEATHSIG, SIGTERM);
  // XEmbed is X11's: no other backend will do.
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(&argc, &argv)) {
    Say({"failed", {"the web helper cannot open the display"}});
    return 1;
  }
  GtkWidget* plug = gtk_plug_new(Window(socketId));
  view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  // Plain pages: drawn without the GPU, which a remote or virtual display may lack.
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                   WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  G_GNUC_END_IGNORE_DEPRECATIONS
  g_signal_connect(view, "decide-policy", G_CALLBACK(DecidePolicy), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(LoadChanged), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(Create), nullptr);
  g_signal_connect(plug, "destroy", G_CALLBACK(PlugGone), nullptr);
  gtk_container_add(GTK_CONTAINER(plug), GTK_WIDGET(view));
  gtk_widget_show_all(plug);
  g_unix_fd_add(channelFd, GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), Readable, nullptr);
  Say({"ready", {}});
  gtk_main();
  for (auto& [seq, decision] : waiting) {
    webkit_policy_decision_ignore(decision);
    g_object_unref(decision);
  }
  return 0;
}
