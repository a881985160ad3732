import './not-found.css';

/**
 * The not-found content: "404" beside "This page could not be found.", black on white (white on
 * black when the system is dark), in the system font. It is the whole "/404" page, and the
 * content of the integration routes inside the main layout.
 */
export function NotFound() {
  return (
    <div className="zentrova-not-found" data-testid="not-found">
      {/* React places the title in the document head while this is shown. */}
      <title>404: This page could not be found.</title>
      <h1>404</h1>
      <p>This page could not be found.</p>
    </div>
  );
}
