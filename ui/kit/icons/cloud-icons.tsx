import { useId, type ReactElement, type SVGProps } from 'react';

/** Our own line icons, drawn on the same 24-unit grid and stroke as the common set. */
export type CustomIconName = 'CloudAgent' | 'CloudAgents' | 'CloudCatalog';

// A cloud resting on y = 19: a left lobe, a tall middle lobe and a smaller right lobe.
const CLOUD = 'M7 19a4.5 4.5 0 0 1 0-9 5.5 5.5 0 0 1 10.67 1.88A3.6 3.6 0 0 1 17.5 19Z';
const FACE = ['M10 13.75v1.5', 'M14 13.75v1.5'];
const FRONT = 'translate(4.6 4.2) scale(0.8)';
const BACK = 'translate(1.2 1.5) scale(0.62)';

function Scaled({ d, transform }: { d: string; transform: string }) {
  return <path d={d} transform={transform} vectorEffect="non-scaling-stroke" />;
}

function CloudAgents() {
  // The cloud behind is cut where the front cloud covers it, whatever the background.
  const mask = `cloud-agents-${useId().replace(/:/g, '')}`;
  return (
    <>
      <mask id={mask} maskUnits="userSpaceOnUse" x="0" y="0" width="24" height="24">
        <rect width="24" height="24" fill="white" />
        <path
          d={CLOUD}
          transform={FRONT}
          fill="black"
          stroke="black"
          strokeWidth={5}
          vectorEffect="non-scaling-stroke"
        />
      </mask>
      <g mask={`url(#${mask})`}>
        <Scaled d={CLOUD} transform={BACK} />
      </g>
      <Scaled d={CLOUD} transform={FRONT} />
      {FACE.map((d) => (
        <Scaled key={d} d={d} transform={FRONT} />
      ))}
    </>
  );
}

const parts: Record<CustomIconName, () => ReactElement> = {
  CloudAgent: () => (
    <>
      <path d={CLOUD} />
      {FACE.map((d) => (
        <path key={d} d={d} />
      ))}
    </>
  ),
  CloudAgents: CloudAgents,
  CloudCatalog: () => (
    <>
      <path d={CLOUD} />
      <path d="M9 13.5h6" />
      <path d="M9 16.5h3.5" />
    </>
  ),
};

export function CustomIcon({
  name,
  size,
  color,
  ...props
}: { name: CustomIconName; size: number; color: string } & SVGProps<SVGSVGElement>) {
  const Part = parts[name];
  return (
    <svg
      xmlns="http://www.w3.org/2000/svg"
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke={color}
      strokeWidth={2}
      strokeLinecap="round"
      strokeLinejoin="round"
      {...props}
    >
      <Part />
    </svg>
  );
}
